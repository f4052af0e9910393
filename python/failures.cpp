// The suite's diagnostics as Python exceptions and warnings.  The classes
// are kobu._errors' (pure Python, so that they pickle and print as Python
// classes do); a Failure thrown by any function of the module becomes one
// of them, and so does a run-time error of the record layer that escapes
// one.
#include <Python.h>

#include "python/binding.hpp"

namespace kobu_python {

namespace {

py::object errorClass(Diagnostic::Kind kind) {
    const char* name = kind == Diagnostic::Kind::input ? "InputError"
                       : kind == Diagnostic::Kind::runTime ? "RunError"
                                                            : "KobuWarning";
    return py::module_::import("kobu._errors").attr(name);
}

py::object instanceOf(const Diagnostic& d) {
    py::object columns = py::none();
    if (d.columns) columns = py::make_tuple(d.columns->first, d.columns->second);
    return errorClass(d.kind)(text(d.message), py::arg("program") = d.program, py::arg("file") = pathText(d.file),
                              py::arg("line") = d.line, py::arg("columns") = columns,
                              py::arg("diagnostic") = text(d.text));
}

// The Python exception of a diagnostic; when its class cannot be had
// (kobu._errors not importable), the import's own error.
void raise(const Diagnostic& d) {
    try {
        const py::object instance = instanceOf(d);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(instance.ptr())), instance.ptr());
    } catch (py::error_already_set& error) {
        error.restore();
    }
}

}  // namespace

Diagnostic diagnosticOf(Diagnostic::Kind kind, std::string_view program, const common::InputError& at,
                        const std::string& fileName) {
    Diagnostic d;
    d.kind = kind;
    d.program = std::string(program);
    d.file = fileName;
    d.line = fileName.empty() ? 0 : at.line;
    if (at.field && !at.endOfFile && d.line > 0)
        d.columns = std::make_pair(at.field->column, at.field->column + std::max(at.field->width, 1) - 1);
    d.message = at.message;
    const auto severity = kind == Diagnostic::Kind::warning ? common::Severity::warning : common::Severity::error;
    d.text = common::formatDiagnostic(program, severity, at, fileName);
    return d;
}

Diagnostic fileDiagnostic(Diagnostic::Kind kind, std::string_view program, std::string message,
                          const std::string& file, long line) {
    common::InputError at;
    at.unit = 0;
    at.line = line;
    at.message = std::move(message);
    // A line of a file is shown without its card: the caller has none.
    at.endOfFile = true;
    return diagnosticOf(kind, program, at, file);
}

common::DiagnosticObserver DiagnosticLog::observer() {
    return [this](common::Severity severity, const common::InputError& at, const std::string& fileName) {
        const bool onDeck = at.unit == 5 && at.fileName.empty();
        const Diagnostic::Kind kind =
            severity == common::Severity::warning ? Diagnostic::Kind::warning : Diagnostic::Kind::input;
        Diagnostic d = diagnosticOf(kind, program_, at, onDeck ? deckName_ : fileName);
        const std::lock_guard<std::mutex> lock(mutex_);
        seen_.emplace_back(severity, std::move(d));
    };
}

std::vector<Diagnostic> DiagnosticLog::warnings() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Diagnostic> result;
    for (const auto& [severity, d] : seen_)
        if (severity == common::Severity::warning) result.push_back(d);
    return result;
}

std::optional<Diagnostic> DiagnosticLog::error(Diagnostic::Kind kind) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A run that cannot write its listing after a fatal input error reports
    // both: the last is what ended it.
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it) {
        if (it->first != common::Severity::error) continue;
        Diagnostic d = it->second;
        d.kind = kind;
        return d;
    }
    return std::nullopt;
}

void warn(const std::vector<Diagnostic>& warnings) {
    if (warnings.empty()) return;
    const py::object issue = py::module_::import("warnings").attr("warn");
    // The caller of the package's function, past the function itself.
    for (const Diagnostic& d : warnings) issue(instanceOf(d), py::arg("stacklevel") = 2);
}

py::str text(std::string_view bytes) {
    PyObject* decoded = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

py::str pathText(std::string_view bytes) {
    PyObject* decoded = PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

void defineFailures(py::module_&) {
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const Failure& failure) {
            raise(failure.diagnostic());
        } catch (const common::RuntimeError& error) {
            // A run-time error of the record layer that no function of the
            // module has put in its own words.
            common::InputError at = error.where().value_or(common::InputError{});
            if (!error.where()) at.unit = 0;
            at.message = error.text();
            raise(diagnosticOf(Diagnostic::Kind::runTime, "kobu", at, at.fileName));
        }
    });
}

}  // namespace kobu_python
