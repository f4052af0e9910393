#include "met/output_file.hpp"

#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace met {

ReplacedOnSuccess::ReplacedOnSuccess(std::filesystem::path target) : target_(std::move(target)) {
    // A device or a FIFO (/dev/stdout, a pipe) is written in place.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target_, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        temporary_ = target_;
        committed_ = true;
        return;
    }
    // Beside the target, so that the rename stays within one file system.
    temporary_ = target_;
    temporary_ += ".tmp-" + std::to_string(::getpid());
}

ReplacedOnSuccess::~ReplacedOnSuccess() {
    if (committed_) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void ReplacedOnSuccess::commit() {
    if (temporary_ == target_) return;
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) throw std::runtime_error("cannot put " + target_.string() + " in place: " + error.message());
    committed_ = true;
}

}  // namespace met
