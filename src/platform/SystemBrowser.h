#pragma once

#include <string>
#include <vector>

namespace platform {

// Hands an address or an app scheme ("line://nv/chat") to the system. Never fails visibly.
class SystemBrowser {
public:
    virtual ~SystemBrowser() = default;
    virtual void open(const std::string& address) = 0;
};

// Starts xdg-open with the address as its one argument (no shell); errors are swallowed.
class XdgOpenBrowser final : public SystemBrowser {
public:
    void open(const std::string& address) override;
};

// Headless: remembers what would have been opened, for tests and the driver.
class RecordingBrowser final : public SystemBrowser {
public:
    void open(const std::string& address) override { opened_.push_back(address); }
    const std::vector<std::string>& opened() const { return opened_; }
    void clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
};

}  // namespace platform
