// The site of an input deck for the module's functions: loaded by the
// model's own readers, and given to Python as plain values.
#pragma once

#include <string>
#include <string_view>

#include "model/site.hpp"
#include "python/binding.hpp"

namespace kobu_python {

// The site of the deck in the file `path`; a Failure with the deck's fatal
// error (kobu.InputError, as `program` reports it) or, when the file cannot
// be read, kobu.RunError.
model::Site loadDeck(const std::string& path, std::string_view program);

// The receptors of the POINTS section: name, x, y, height (arrays), and the
// source's x, y and base elevation, in the deck's metres.
py::dict receptorsOf(const model::Site& site);

// Everything: parameters (card by card), stacks, receptors, terrain table
// and the pollutant.
py::dict siteOf(const model::Site& site);

}  // namespace kobu_python
