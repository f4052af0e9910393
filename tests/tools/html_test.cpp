// Pages built with every value escaped where it goes in: texts and single
// characters escaped for an element or an attribute, Markup and numbers as
// they are.
#include "tools/html.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace html = tools::html;
using namespace tools::html::literals;

TEST(Html, ValuesAreEscapedWhereTheyGoInAndMarkupIsNot) {
    const std::string name = "<a href='x'>&\"\xc3\xbc";
    const html::Markup cell = html::format("<td title=\"{}\">{}{}</td>", name, '<', "<br>"_html);
    EXPECT_EQ(cell.str(), "<td title=\"&lt;a href=&#39;x&#39;&gt;&amp;&quot;\xc3\xbc\">&lt;<br></td>");
    EXPECT_EQ(html::format("{:.1f} {:03d} {}", 2.25, 7, std::size_t{12}).str(), "2.2 007 12");
    EXPECT_EQ((html::text(name) + "!"_html).str(), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;\xc3\xbc!");
}

}  // namespace
