// The contributions of groups of stacks to design values, without a run of
// the model for each group: the hours behind the values are evaluated
// again by the model library (model/contributions.hpp: the deck and the
// hourly files read from their first record, every missing value replaced
// as the run replaced it), each stack's part kept, and each stack's part
// summed into its group's.  A background (results/background.hpp) is a
// group of its own, BACKGROUND.
//
// A design value stands for the records behind it at its receptor: a block's
// hours, a daily maximum's hour, all the records for the period mean.  A
// group's contribution is the mean over those records of the group's part,
// each hour's part the sum of its stacks' in stack order; the groups' parts
// of one value add up to it within float rounding (the value is the mean of
// the hours' totals).  Every hour evaluated is checked: its stacks' parts
// summed in stack order must give the concentration file's value bit for
// bit, or the file is not this deck's run over these hourly files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "model/site.hpp"
#include "results/design_values.hpp"
#include "results/options.hpp"

namespace results {

// The groups of stacks: those of --groups in the order given, then OTHER
// for the stacks left out (when any are), then BACKGROUND with a
// background; without --groups, each stack a group of its own named by its
// code.
struct Groups {
    std::vector<std::string> names;    // every group, BACKGROUND included
    std::vector<std::size_t> ofStack;  // per stack (from 0): its group
    bool background = false;           // the last group is BACKGROUND
    std::size_t count() const { return names.size(); }
    std::size_t stackGroups() const { return names.size() - (background ? 1 : 0); }
};

// The names a group may take: 1 to 8 letters, digits, "_" and "-" (the
// plot files' GRP column holds 8), and none of ALL, OTHER and BACKGROUND.
inline constexpr std::size_t longestGroupName = 8;

// `given`: "NAME=CODE,CODE;NAME=CODE" (the stacks' codes as the deck gives
// them, without trailing blanks); nothing for each stack its own group.
// Throws InputFailure for a name that is not allowed or given twice, a
// code no stack has, or a stack in two groups.
Groups groupsOf(const std::optional<std::string>& given, const model::Site& site, bool background);

// The plot files' GRP of a group (BACKGROUND does not fit its eight
// columns: BACKGRND).
std::string plotGroup(const std::string& name);

// The records behind one design value at one receptor.
struct Behind {
    std::int32_t receptorIndex = 0;
    std::int32_t first = 0;  // record, from 0
    std::int32_t count = 1;
    auto operator<=>(const Behind&) const = default;
};

class Contributions {
public:
    // Asks for the contributions to a value; the number to take them by
    // (the same for the same records and receptor).
    std::size_t ask(const Behind& behind);

    // Evaluates the hours behind every value asked for, for the run of the
    // deck `deckPath` over `files` whose concentration file holds `raw`
    // (g/m3, before a background), with `background` (g/m3 a record; empty
    // without).  Throws InputFailure for an hourly input error (with kobu's
    // own diagnostic), a file that cannot be read, an hour the files do not
    // hold, or a record whose stacks do not sum to its value.
    void evaluate(const std::string& deckPath, const RunFiles& files, const Concentrations& raw,
                  const std::vector<float>& background, const Groups& groups);

    // Each group's contribution (g/m3) to the value asked for as `asked`.
    std::span<const float> of(std::size_t asked) const;
    std::size_t groups() const { return groups_; }
    // The hours evaluated.
    std::size_t hoursEvaluated() const { return hoursEvaluated_; }

private:
    std::map<Behind, std::size_t> index_;
    std::vector<Behind> asked_;
    std::vector<float> values_;  // [asked * groups + group]
    std::size_t groups_ = 0;
    std::size_t hoursEvaluated_ = 0;
};

// One design value with its groups' parts, a row of contributions.csv for
// each group.
struct ContributionRow {
    std::string source;  // "top" (top.csv), "receptors" (each receptor's highest), "multiyear" (a form)
    std::string series;  // as top.csv's; a form's name
    std::int32_t rank = 0;
    std::int32_t receptorIndex = 0;
    std::string date;     // as top.csv's; empty for a mean
    float value = 0.0f;   // g/m3
    std::size_t asked = 0;
    std::vector<float> parts;  // g/m3, one a group
};

// contributions.csv: source, series, rank, receptor, date, value_ugm3, group,
// contribution_ugm3, share_pct (the part of the value, %; empty for a value
// of 0), with a molecular weight value_ppb and contribution_ppb after their
// ug/m3 columns.
void writeContributions(std::ostream& out, const std::vector<const std::vector<ContributionRow>*>& rows,
                        const Groups& groups, std::optional<double> molecularWeight);

}  // namespace results
