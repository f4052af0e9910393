// An output written under a temporary name in its own folder and renamed
// into place only when the run has succeeded, so that a failed run leaves an
// earlier good output as it was.  A target that is a device or a FIFO is
// written in place.
#pragma once

#include <filesystem>

namespace met {

class ReplacedOnSuccess {
public:
    explicit ReplacedOnSuccess(std::filesystem::path target);
    ~ReplacedOnSuccess();
    ReplacedOnSuccess(const ReplacedOnSuccess&) = delete;
    ReplacedOnSuccess& operator=(const ReplacedOnSuccess&) = delete;

    // Where to write meanwhile.
    const std::filesystem::path& temporary() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }
    // Puts the written file in place; a std::runtime_error when it cannot.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};

}  // namespace met
