// Pages built by tools/html.hpp: calls that would put a text on a page as
// markup must not compile, one per value of CASE; CASE 0 is the calls done
// right, which must compile.
#include <string>

#include "tools/html.hpp"

namespace html = tools::html;
using namespace tools::html::literals;

html::Markup page(const std::string& name) {
    html::Markup out = "<p>"_html;
#if CASE == 0
    out += html::format("<b title=\"{}\">{}</b> {:.2f} {}", name, name, 2.5, html::text(name));
    out += "</p>"_html;
#elif CASE == 1
    // A text appended as it stands.
    out += name;
#elif CASE == 2
    // Markup made of a text.
    out = html::Markup(name);
#elif CASE == 3
    // The literal's operator called on a text of the run.
    out += tools::html::literals::operator""_html(name.c_str(), name.size());
#elif CASE == 4
    // A format string made at run time.
    out += html::format(fmt::runtime(name));
#elif CASE == 5
    // A text given a format of its own.
    out += html::format("<td>{:>8}</td>", name);
#endif
    return out;
}
