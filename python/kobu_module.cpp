// The compiled half of the kobu package, kobu._kobu: the suite's own
// libraries for Python.  Each function takes paths as bytes (os.fsencode)
// and gives plain values and numpy arrays; kobu/__init__.py makes the
// xarray and pandas objects of them.
#include "python/binding.hpp"

PYBIND11_MODULE(_kobu, module) {
    module.doc() = "The kobu suite's libraries: the model, its files and kobu-results' design values.";
    kobu_python::defineFailures(module);
    kobu_python::defineSites(module);
    kobu_python::defineFiles(module);
    kobu_python::defineMeteorology(module);
    kobu_python::defineModel(module);
    kobu_python::defineResults(module);
}
