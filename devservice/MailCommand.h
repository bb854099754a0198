#pragma once

#include <string>

namespace orbel::devservice {

// Hands a sign-in code to a mail program chosen by the operator. The program is started without a shell, with "--"
// and the recipient as its arguments, so that no address is taken for an option, and reads a plain message (headers,
// blank line, text) on its standard input, as "sendmail -t"-style programs do; the code never appears on a command
// line.
class MailCommand {
public:
    explicit MailCommand(std::string program);

    // Starts the program and returns at once; its outcome is reaped in the background.
    void deliver(const std::string& recipient, const std::string& code) const;

private:
    std::string program_;
};

}  // namespace orbel::devservice
