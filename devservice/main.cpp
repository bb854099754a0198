// orbel-devservice: the local development service that the client's default server address points at.
#include "DevService.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
    using orbel::devservice::ServiceOptions;
    ServiceOptions options;
    try {
        options = ServiceOptions::parse(std::vector<std::string>(argv + 1, argv + argc), ServiceOptions::systemEnvironment);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "orbel-devservice: %s\n\n%s", error.what(), ServiceOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ServiceOptions::usage().c_str(), stdout);
        return 0;
    }

    // Each request passes a megabyte of picture through a few buffers: the allocator keeps what is freed, so that
    // the next request on a thread finds its pages warm rather than faulting every one of them in afresh.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

    // Signals are taken by one waiting thread, so that every server thread runs undisturbed.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Every waiting client holds a descriptor; the usual soft limit of 1024 is far below what the gate can watch.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    try {
        std::filesystem::create_directories(options.dataDir);
        orbel::devservice::DevService service(options);
        const int port = service.bind(options.port);
        if (port < 0) {
            std::fprintf(stderr, "orbel-devservice: cannot listen on 127.0.0.1:%d (is it in use?)\n", options.port);
            return 1;
        }
        std::printf("orbel-devservice listening on http://127.0.0.1:%d\n", port);
        std::fflush(stdout);

        std::thread stopper([&service, stopping] {
            int received = 0;
            sigwait(&stopping, &received);
            service.stop();
        });
        const bool served = service.serve();
        // Whatever ended serving, the waiting thread is released by a signal of our own.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        return served ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orbel-devservice: %s\n", error.what());
        return 1;
    }
}
