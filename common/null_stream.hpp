// An output stream that writes nothing: the listing of a deck read by a
// tool that wants its site and not its listing.
#pragma once

#include <ostream>
#include <streambuf>

namespace common {

class NullStream : public std::ostream {
public:
    NullStream() : std::ostream(&buffer_) {}

private:
    class Buffer : public std::streambuf {
    protected:
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };
    Buffer buffer_;
};

}  // namespace common
