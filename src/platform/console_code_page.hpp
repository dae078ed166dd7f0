#pragma once

namespace strovane {

// While it lives, a Windows console shows the program's output as UTF-8, so
// that the location line shows any folder name as it is; the console gets
// its own code page back at the end. Terminals elsewhere take the bytes as
// they come, and so does a console output that is a file or a pipe.
class utf8_console {
public:
    utf8_console() noexcept;
    ~utf8_console();
    utf8_console(const utf8_console&) = delete;
    utf8_console& operator=(const utf8_console&) = delete;

private:
    unsigned previous_code_page_ = 0;
};

}  // namespace strovane
