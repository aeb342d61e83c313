// The message boxes' texts a test collects instead of showing them.
#pragma once
#include <string>
#include <vector>

#include "platform/messagebox.h"

namespace drapix_testing {

struct Messages {
    std::vector<std::string> texts;
    Messages()
    {
        platform::SetMessageSink([this](const std::string& text, const std::string&, unsigned) {
            texts.push_back(text);
            return 1;
        });
    }
    ~Messages() { platform::SetMessageSink(nullptr); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    std::string Last() const { return texts.empty() ? std::string() : texts.back(); }
};

}  // namespace drapix_testing
