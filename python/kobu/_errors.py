"""The suite's diagnostics as Python exceptions and warnings.

Each carries what the programs print on standard error: the program, the
file and line (for a concentration file, the record is in the message), the
columns of the field at fault as (first, last) counted from 1, the message,
and the whole diagnostic in the compilers' form (location, card and caret).
"""


class _Diagnostic:
    def _keep(self, message, program, file, line, columns, diagnostic):
        self.message = message
        self.program = program
        self.file = file
        self.line = line
        self.columns = columns
        self.diagnostic = diagnostic

    def __str__(self):
        return self.diagnostic.rstrip("\n") or self.message


class KobuError(_Diagnostic, Exception):
    """A run or a reading of the suite that ended in an error."""

    def __init__(self, message, *, program="", file="", line=0, columns=None, diagnostic=""):
        super().__init__(message)
        self._keep(message, program, file, line, columns, diagnostic)


class InputError(KobuError):
    """A fatal input error or a refused file: where a program exits with status 2."""


class RunError(KobuError):
    """A run-time error (a file that cannot be read or written, a damaged
    concentration file): where a program exits with status 1."""


class KobuWarning(_Diagnostic, UserWarning):
    """A warning the programs give on standard error, one for each."""

    def __init__(self, message, *, program="", file="", line=0, columns=None, diagnostic=""):
        super().__init__(message)
        self._keep(message, program, file, line, columns, diagnostic)
