#include "results/contributions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <variant>

#include "model/contributions.hpp"
#include "results/inputs.hpp"
#include "results/kobu_results.hpp"
#include "results/side_by_side.hpp"
#include "results/tables.hpp"
#include "tools/csv.hpp"
#include "tools/diagnostics.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

InputFailure failure(const std::string& text, const tools::Place& place = {}) {
    return InputFailure(tools::diagnosticLine(programName, tools::Kind::error, text, place) + "\n");
}

bool nameAllowed(const std::string& name) {
    if (name.empty() || name.size() > longestGroupName) return false;
    if (name == "ALL" || name == "OTHER" || name == "BACKGROUND") return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '-'; });
}

// The hours are evaluated in runs of consecutive hours, one call of the
// model library each, side by side: at most this many calls, so that a
// machine's threads stay busy to the end, and each call at least this many
// stack-receptor pairs of hours to evaluate and at least this many hours,
// since each call reads the hourly files again from their first record
// (for a small site the reading costs more than the evaluation).  The runs
// depend on the inputs alone, not on the threads, so that the sums are the
// same on any machine.
constexpr std::size_t mostCalls = 96;
constexpr std::size_t fewestPairHoursPerCall = 250'000;
constexpr std::size_t fewestHoursPerCall = 24;

// What one call adds up: for each value asked for that its hours are behind
// (in the order of `asked`), each group's sum over those hours.
struct CallSums {
    std::vector<std::uint32_t> asked;
    std::vector<double> sums;  // [local value * groups + group]
    std::optional<model::ContributionsError> error;
    std::string mismatch;
};

}  // namespace

Groups groupsOf(const std::optional<std::string>& given, const model::Site& site, bool background) {
    Groups groups;
    const auto stacks = static_cast<std::size_t>(site.stacks.stackCount);
    if (!given) {
        // Each stack its own group, by its code where the codes are names a
        // group may take and differ, otherwise by its number.
        std::set<std::string> codes;
        bool byCode = true;
        for (std::size_t s = 0; s < stacks; ++s) {
            const std::string code = stackCode(site, s);
            byCode = byCode && nameAllowed(code) && codes.insert(code).second;
        }
        for (std::size_t s = 0; s < stacks; ++s) {
            groups.names.push_back(byCode ? stackCode(site, s) : "S" + std::to_string(s + 1));
            groups.ofStack.push_back(s);
        }
    } else {
        constexpr std::size_t none = static_cast<std::size_t>(-1);
        groups.ofStack.assign(stacks, none);
        for (const std::string_view part : tools::split(*given, ';')) {
            const std::string group(tools::trimmed(part));
            if (group.empty()) continue;
            const std::size_t equals = group.find('=');
            const std::string name = tools::trimmed(group.substr(0, equals));
            if (equals == std::string::npos)
                throw failure("--groups: '" + group + "' is not NAME=CODE,CODE (the stacks' codes as the deck gives them)");
            if (!nameAllowed(name))
                throw failure("--groups: a group's name is 1 to 8 letters, digits, '_' and '-', and not ALL, OTHER or "
                              "BACKGROUND, not '" + name + "'");
            if (std::find(groups.names.begin(), groups.names.end(), name) != groups.names.end())
                throw failure("--groups: the group " + name + " is given twice");
            const std::size_t number = groups.names.size();
            groups.names.push_back(name);
            bool any = false;
            const std::string codes = group.substr(equals + 1);
            for (const std::string_view field : tools::split(codes, ',')) {
                const std::string code(tools::trimmed(field));
                bool found = false;
                for (std::size_t s = 0; s < stacks; ++s) {
                    if (stackCode(site, s) != code) continue;
                    found = true;
                    if (groups.ofStack[s] != none && groups.ofStack[s] != number)
                        throw failure("--groups: the stack " + code + " is in " + groups.names[groups.ofStack[s]] +
                                      " and in " + name);
                    groups.ofStack[s] = number;
                }
                if (!found) {
                    std::string known;
                    for (std::size_t s = 0; s < stacks; ++s) known += (s ? ", " : "") + stackCode(site, s);
                    throw failure("--groups: no stack of the deck has the code '" + code + "' (the codes: " + known +
                                  ")");
                }
                any = true;
            }
            if (!any) throw failure("--groups: the group " + name + " names no stack");
        }
        if (groups.names.empty()) throw failure("--groups: no group is given");
        if (std::find(groups.ofStack.begin(), groups.ofStack.end(), none) != groups.ofStack.end()) {
            const std::size_t other = groups.names.size();
            groups.names.push_back("OTHER");
            for (std::size_t& group : groups.ofStack)
                if (group == none) group = other;
        }
    }
    if (background) {
        groups.names.push_back("BACKGROUND");
        groups.background = true;
    }
    return groups;
}

std::string plotGroup(const std::string& name) { return name == "BACKGROUND" ? "BACKGRND" : name; }

std::size_t Contributions::ask(const Behind& behind) {
    const auto [at, added] = index_.try_emplace(behind, asked_.size());
    if (added) asked_.push_back(behind);
    return at->second;
}

std::span<const float> Contributions::of(std::size_t asked) const {
    return std::span<const float>(values_).subspan(asked * groups_, groups_);
}

void Contributions::evaluate(const std::string& deckPath, const RunFiles& files, const Concentrations& raw,
                             const std::vector<float>& background, const Groups& groups) {
    groups_ = groups.count();
    const auto receptors = static_cast<std::size_t>(raw.receptors);
    const auto records = static_cast<std::size_t>(raw.records);
    const std::size_t stackGroups = groups.stackGroups();
    // For each record the values whose records it is one of; the values of
    // all the records (the period means) apart, one for each receptor.
    std::vector<std::vector<std::uint32_t>> byRecord(records);
    std::vector<std::uint32_t> whole;
    for (std::size_t q = 0; q < asked_.size(); ++q) {
        const Behind& behind = asked_[q];
        if (behind.first == 0 && static_cast<std::size_t>(behind.count) == records) {
            whole.push_back(static_cast<std::uint32_t>(q));
            continue;
        }
        for (std::int32_t k = behind.first; k < behind.first + behind.count; ++k)
            byRecord[static_cast<std::size_t>(k)].push_back(static_cast<std::uint32_t>(q));
    }
    std::vector<std::int32_t> hours;  // records, from 0
    for (std::size_t k = 0; k < records; ++k)
        if (!whole.empty() || !byRecord[k].empty()) hours.push_back(static_cast<std::int32_t>(k));
    hoursEvaluated_ = hours.size();

    const std::size_t pairs = std::max<std::size_t>(1, groups.ofStack.size() * receptors);
    const std::size_t hoursPerCall = std::max({fewestHoursPerCall, (hours.size() + mostCalls - 1) / mostCalls,
                                               (fewestPairHoursPerCall + pairs - 1) / pairs});
    const std::size_t calls = (hours.size() + hoursPerCall - 1) / hoursPerCall;
    const model::HourlyFiles hourly{files.meteorology, files.emissions};
    // The hours read and resolved once, up to the last one needed; then
    // evaluated in runs side by side.
    const std::int32_t lastHour = hours.empty() ? 0 : hours.back() + 1;
    const model::ResolvedHoursResult resolved = model::resolveHours(deckPath, hourly, lastHour);
    // An input that kobu would stop at, or that cannot be read: the inputs
    // cannot be used.
    if (const auto* error = std::get_if<model::ContributionsError>(&resolved))
        throw InputFailure(error->diagnostic(programName));
    const model::ResolvedHours& resolvedHours = std::get<model::ResolvedHours>(resolved);
    std::vector<CallSums> results(calls);
    // Each call adds up its own hours, side by side; the calls' sums are then
    // added in the order of the calls, so that the sums are the same on any
    // number of threads.
    forEachSideBySide(calls, [&](std::size_t c) {
        CallSums& mine = results[c];
        const std::size_t from = c * hoursPerCall;
        const std::size_t to = std::min(hours.size(), from + hoursPerCall);
        std::vector<std::int32_t> caseHours;
        for (std::size_t i = from; i < to; ++i) caseHours.push_back(hours[i] + 1);
        model::ContributionsResult result = model::stackContributions(resolvedHours, caseHours);
        if (auto* error = std::get_if<model::ContributionsError>(&result)) {
            mine.error = *error;
            return;
        }
        const model::StackContributions& stacks = std::get<model::StackContributions>(result);
        // The values these hours are behind: those of the hours' own, in
        // order, then those of all the hours.
        for (std::size_t i = from; i < to; ++i) {
            const auto& behind = byRecord[static_cast<std::size_t>(hours[i])];
            mine.asked.insert(mine.asked.end(), behind.begin(), behind.end());
        }
        std::sort(mine.asked.begin(), mine.asked.end());
        mine.asked.erase(std::unique(mine.asked.begin(), mine.asked.end()), mine.asked.end());
        const std::size_t own = mine.asked.size();
        mine.asked.insert(mine.asked.end(), whole.begin(), whole.end());
        mine.sums.assign(mine.asked.size() * groups_, 0.0);
        std::vector<float> parts(stackGroups * receptors);
        for (std::size_t h = 0; h < caseHours.size(); ++h) {
            const std::span<const float> perStack = stacks.table(h);
            const auto record = static_cast<std::size_t>(caseHours[h] - 1);
            std::fill(parts.begin(), parts.end(), 0.0f);
            for (std::size_t r = 0; r < receptors; ++r) {
                float total = 0.0f;
                for (std::size_t s = 0; s < groups.ofStack.size(); ++s) {
                    const float part = perStack[s * receptors + r];
                    total = total + part;
                    float& group = parts[groups.ofStack[s] * receptors + r];
                    group = group + part;
                }
                const float file = raw.chi[record * receptors + r];
                if (total != file && mine.mismatch.empty())
                    mine.mismatch = fmt::format(
                        "record {}, receptor {}: the concentration file holds {} g/m3 and the deck's stacks give {} "
                        "over the hourly files: it is not the file the model wrote for this deck and these hourly "
                        "files (one written by SEQADD, or by another deck?); contributions need that run's own file",
                        record + 1, r + 1, shortestDecimal(file), shortestDecimal(total));
            }
            const float backgroundPart = background.empty() ? 0.0f : background[record];
            const auto add = [&](std::size_t local) {
                const auto r = static_cast<std::size_t>(asked_[mine.asked[local]].receptorIndex);
                double* sum = mine.sums.data() + local * groups_;
                for (std::size_t g = 0; g < stackGroups; ++g) sum[g] += static_cast<double>(parts[g * receptors + r]);
                if (groups.background) sum[stackGroups] += static_cast<double>(backgroundPart);
            };
            for (const std::uint32_t q : byRecord[record])
                add(static_cast<std::size_t>(
                    std::lower_bound(mine.asked.begin(), mine.asked.begin() + static_cast<std::ptrdiff_t>(own), q) -
                    mine.asked.begin()));
            for (std::size_t w = 0; w < whole.size(); ++w) add(own + w);
        }
    });
    std::vector<double> sums(asked_.size() * groups_, 0.0);
    for (CallSums& mine : results) {
        // An input that kobu would stop at, or that cannot be read: the
        // inputs cannot be used.
        if (mine.error) throw InputFailure(mine.error->diagnostic(programName));
        if (!mine.mismatch.empty()) throw failure(mine.mismatch, {files.concentrations});
        for (std::size_t local = 0; local < mine.asked.size(); ++local)
            for (std::size_t g = 0; g < groups_; ++g)
                sums[mine.asked[local] * groups_ + g] += mine.sums[local * groups_ + g];
        std::vector<std::uint32_t>().swap(mine.asked);
        std::vector<double>().swap(mine.sums);
    }
    values_.assign(sums.size(), 0.0f);
    for (std::size_t q = 0; q < asked_.size(); ++q)
        for (std::size_t g = 0; g < groups_; ++g)
            values_[q * groups_ + g] =
                static_cast<float>(sums[q * groups_ + g] / static_cast<double>(asked_[q].count));
}

void writeContributions(std::ostream& out, const std::vector<const std::vector<ContributionRow>*>& rows,
                        const Groups& groups, std::optional<double> molecularWeight) {
    std::string text = "source,series,rank,receptor,date,value_ugm3";
    if (molecularWeight) text += ",value_ppb";
    text += ",group,contribution_ugm3";
    if (molecularWeight) text += ",contribution_ppb";
    text += ",share_pct\n";
    const auto ppb = [&](float ugm3) { return "," + shortestDecimal(partsPerBillion(ugm3, *molecularWeight)); };
    for (const std::vector<ContributionRow>* list : rows) {
        for (const ContributionRow& row : *list) {
            const float value = microgramsPerCubicMetre(row.value);
            std::string head = fmt::format("{},{},{},{},{},{}", row.source, row.series, row.rank, row.receptorIndex + 1,
                                           row.date, shortestDecimal(value));
            if (molecularWeight) head += ppb(value);
            for (std::size_t g = 0; g < groups.count(); ++g) {
                const float part = microgramsPerCubicMetre(row.parts[g]);
                text += head + "," + tools::csvField(groups.names[g]) + "," + shortestDecimal(part);
                if (molecularWeight) text += ppb(part);
                text += ",";
                if (row.value != 0.0f)
                    text += shortestDecimal(static_cast<float>(100.0 * static_cast<double>(row.parts[g]) /
                                                               static_cast<double>(row.value)));
                text += "\n";
            }
            if (text.size() > (1u << 20)) {
                out << text;
                text.clear();
            }
        }
    }
    out << text;
}

}  // namespace results
