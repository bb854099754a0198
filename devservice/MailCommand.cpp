/*
 * Runs the mail program with a pipe as its standard input and feeds it the message from a detached
 * thread. The child is started in the calling thread, so a failed start is logged there; writing,
 * waiting and checking the exit status happen in the background, and no result reaches the caller.
 */
#include "MailCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

extern char** environ;

namespace orbel::devservice {

MailCommand::MailCommand(std::string program) : program_(std::move(program)) {}

void MailCommand::deliver(const std::string& recipient, const std::string& code) const {
    int input[2];
    // Close-on-exec keeps the child from inheriting the pipe's write end, which would hold back
    // its own end of input; the copy made on standard input does not carry the flag.
    if (pipe2(input, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    std::string program = program_;
    std::string endOfOptions = "--";
    std::string address = recipient;
    char* argv[] = {program.data(), endOfOptions.data(), address.data(), nullptr};
    pid_t child = 0;
    const int status = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (status != 0) {
        close(input[1]);
        std::fprintf(stderr, "mail command %s could not be started\n", program_.c_str());
        return;
    }
    const std::string message = "To: " + recipient +
                                "\nSubject: Your Orbel sign-in code\n"
                                "Content-Type: text/plain; charset=utf-8\n\n"
                                "Your Orbel sign-in code is " + code +
                                ".\nIt is valid for a few minutes. If you did not ask for it, ignore this message.\n";
    // The thread outlives this call, so it captures copies and takes over the descriptor.
    std::thread([child, fd = input[1], message] {
        size_t written = 0;
        while (written < message.size()) {
            const ssize_t step = write(fd, message.data() + written, message.size() - written);
            if (step <= 0) break;
            written += static_cast<size_t>(step);
        }
        // Closing comes before waiting: a program that reads to the end of its input would
        // otherwise not exit, and waitpid() would block.
        close(fd);
        int exitStatus = 0;
        waitpid(child, &exitStatus, 0);
        if (!WIFEXITED(exitStatus) || WEXITSTATUS(exitStatus) != 0) {
            std::fprintf(stderr, "mail command failed to deliver a sign-in code\n");
        }
    }).detach();
}

}  // namespace orbel::devservice
