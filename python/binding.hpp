// What the parts of the module share: the suite's diagnostics as Python
// exceptions (kobu.InputError, kobu.RunError) and warnings (kobu.KobuWarning),
// texts and paths between C++ and Python, and results handed to numpy
// without a copy.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/diagnostics.hpp"
#include "common/errors.hpp"

namespace kobu_python {

namespace py = pybind11;

// One diagnostic of the suite as the module reports it: the program whose
// diagnostic it is, the file and the line (a record of a binary file; 0 for
// none), the columns of the field at fault (first and last, from 1), the
// message, and the whole diagnostic as the program writes it.
struct Diagnostic {
    enum class Kind {
        input,    // a fatal input error or a refused file: exit status 2
        runTime,  // a run-time error: exit status 1
        warning,
    };
    Kind kind = Kind::input;
    std::string program;
    std::string file;
    long line = 0;
    std::optional<std::pair<int, int>> columns;
    std::string message;
    std::string text;
};

// The diagnostic of `at` as `program` writes it, its location showing
// `fileName`.
Diagnostic diagnosticOf(Diagnostic::Kind kind, std::string_view program, const common::InputError& at,
                        const std::string& fileName);
// A diagnostic about a whole file (`file` may be empty) or one of its lines.
Diagnostic fileDiagnostic(Diagnostic::Kind kind, std::string_view program, std::string message,
                          const std::string& file = {}, long line = 0);

// Thrown by the module's functions to end the call with kobu.InputError or
// kobu.RunError carrying the diagnostic.
class Failure : public std::exception {
public:
    explicit Failure(Diagnostic diagnostic) : diagnostic_(std::move(diagnostic)) {}
    const char* what() const noexcept override { return diagnostic_.message.c_str(); }
    const Diagnostic& diagnostic() const { return diagnostic_; }

private:
    Diagnostic diagnostic_;
};

// The diagnostics of a program run inside the module, as its observer is
// shown them (on whatever thread its serial steps run), kept in order.
class DiagnosticLog {
public:
    // `deckName` names the input deck in locations, in the place of "<stdin>".
    DiagnosticLog(std::string program, std::string deckName) : program_(std::move(program)), deckName_(std::move(deckName)) {}
    common::DiagnosticObserver observer();
    // The program's warnings, and its error when it ended with one.
    std::vector<Diagnostic> warnings() const;
    std::optional<Diagnostic> error(Diagnostic::Kind kind) const;

private:
    std::string program_;
    std::string deckName_;
    mutable std::mutex mutex_;
    std::vector<std::pair<common::Severity, Diagnostic>> seen_;
};

// Each diagnostic as one Python warning (kobu.KobuWarning), in order.  The
// GIL must be held.
void warn(const std::vector<Diagnostic>& warnings);

// Text from the suite's bytes: UTF-8, a byte that is not replaced.
py::str text(std::string_view bytes);
// A file name from the system's bytes, as os.fsdecode gives it.
py::str pathText(std::string_view bytes);

// A numpy array of `shape` over the elements of `values`, which it then owns:
// no copy.
template <typename T>
py::array_t<T> arrayOf(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>(std::move(shape), owned->data(), owner);
}
template <typename T>
py::array_t<T> arrayOf(std::vector<T>&& values) {
    const auto size = static_cast<py::ssize_t>(values.size());
    return arrayOf(std::move(values), {size});
}

// The parts of the module.
void defineFailures(py::module_& module);
void defineSites(py::module_& module);
void defineFiles(py::module_& module);
void defineMeteorology(py::module_& module);
void defineModel(py::module_& module);
void defineResults(py::module_& module);

}  // namespace kobu_python
