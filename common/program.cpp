#include "common/program.hpp"

#include <new>

namespace records {

Program::Program(ProgramIo& io)
    : io_(io), listing_(io.listing), deck_(io.deck, 5), files_(io.arguments, listing_, io.console) {}

int runProgram(ProgramIo& io, const std::function<void(Program&)>& body) {
    Program program(io);
    int status = 0;
    std::string message;
    try {
        body(program);
    } catch (const ProgramStop&) {
    } catch (const RuntimeError& error) {
        status = 1;
        message = error.what();
    } catch (const std::bad_alloc&) {
        status = 1;
        message = "out of memory";
    }
    try {
        program.files().closeAll();
    } catch (const RuntimeError& error) {
        if (status == 0) {
            status = 1;
            message = error.what();
        }
    }
    try {
        Listing& console = program.listing();
        console.endLine();
        if (status == 0) {
            console.writeConsoleText(std::string(stopText) + "\r\n");
        } else {
            console.writeConsoleText("Run-time error: " + message + "\r\n");
        }
        console.flush();
    } catch (const RuntimeError& error) {
        // The listing cannot be written: say so where it can still be seen.
        if (status == 0) message = error.what();
        status = 1;
        if (io.errors) *io.errors << "Run-time error: " << message << "\n" << std::flush;
    }
    return status;
}

}  // namespace records
