// Reading the bindings of a controls file into the input map.
#include "game/bindings.h"

#include <algorithm>

#include "game/actions.h"
#include "game/key_names.h"

namespace {

struct Binding {
    int32_t line = 0;
    const Action* action = nullptr;
    std::vector<int32_t> inputs;
    bool rejected = false;
};

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                                   text[i] == '\n')) {
            ++i;
        }
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
               text[i] != '\n') {
            ++i;
        }
        if (i > start) result.push_back(text.substr(start, i - start));
    }
    return result;
}

const Action* actionNamed(const std::string& name) {
    const int32_t physical = physicalFromName(name);
    return physical >= 0 && !isPadPhysical(physical) ? actionOfKey(physical) : nullptr;
}

// A word of the file as a message shows it: bytes outside printable ASCII
// as "?", and no more than a short word's length.
std::string quoted(const std::string& text) {
    const size_t MaxShown = 32;
    std::string shown;
    for (size_t i = 0; i < text.size() && i < MaxShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    if (text.size() > MaxShown) shown += "...";
    return "\"" + shown + "\"";
}

// What an entry of the map does, for a message about two bindings that meet.
std::string actionWords(int16_t action) {
    switch (action) {
    case NextLetter: return "the next letter";
    case PreviousLetter: return "the previous letter";
    case AddLetter: return "adding the letter";
    case NextPlace: return "the next place";
    case PreviousPlace: return "the previous place";
    case WatchPlace: return "watching the place";
    default: return keyName(action);
    }
}

// Reads one line into binding; returns "" or why the line cannot be used.
std::string readBinding(const std::vector<std::string>& w, const std::vector<Binding>& earlier,
                        Binding& binding) {
    binding.action = actionNamed(w[0]);
    if (binding.action == nullptr) return quoted(w[0]) + " is no key the controls can bind";
    for (const Binding& other : earlier) {
        if (other.action == binding.action) {
            return quoted(w[0]) + " is already bound on line " + std::to_string(other.line);
        }
    }
    if (w.size() < 2) return quoted(w[0]) + " needs at least one key or pad input";
    if (w.size() > static_cast<size_t>(MaxInputsPerLine) + 1) {
        return "more than " + std::to_string(MaxInputsPerLine) + " keys or pad inputs";
    }
    for (size_t i = 1; i < w.size(); ++i) {
        const int32_t physical = physicalFromName(w[i]);
        if (physical < 0) return quoted(w[i]) + " is no key or pad input";
        if (std::find(binding.inputs.begin(), binding.inputs.end(), physical) ==
            binding.inputs.end()) {
            binding.inputs.push_back(physical);
        }
    }
    return "";
}

bool namesKind(const Binding& binding, bool pad) {
    for (int32_t physical : binding.inputs) {
        if (isPadPhysical(physical) == pad) return true;
    }
    return false;
}

// The action's old inputs of the kinds the line names stop pressing it.
void clearOldInputs(const Binding& binding, InputMap& map) {
    const int16_t key = static_cast<int16_t>(binding.action->key);
    for (int32_t c = 0; c < ContextCount; ++c) {
        if ((binding.action->screens & contextBit(static_cast<InputContext>(c))) == 0) continue;
        for (int32_t p = 0; p < PhysicalCount; ++p) {
            if (map.action[c][p] == key && namesKind(binding, isPadPhysical(p))) {
                map.action[c][p] = NoAction;
            }
        }
    }
}

// An input already standing for another action on one of this action's
// screens is a conflict; a key that stands only for itself there, and is no
// control of that screen, is free.
std::string assign(const Binding& binding, InputMap& map) {
    const int16_t key = static_cast<int16_t>(binding.action->key);
    for (int32_t c = 0; c < ContextCount; ++c) {
        const InputContext context = static_cast<InputContext>(c);
        if ((binding.action->screens & contextBit(context)) == 0) continue;
        for (int32_t p : binding.inputs) {
            const int16_t old = map.action[c][p];
            // A letter or digit types itself into a name and is taken there.
            const bool typed = context == ContextNameEntry && old == p && p != key &&
                               ((p >= 'a' && p <= 'z') || (p >= '0' && p <= '9'));
            const bool taken = typed || old < NoAction ||
                               (old >= 0 && old != key && actsOn(old, context));
            if (taken) {
                return quoted(physicalName(p)) + " would stand for both " +
                       binding.action->name + " and " + actionWords(old) + " on the same screen";
            }
        }
    }
    for (int32_t c = 0; c < ContextCount; ++c) {
        if ((binding.action->screens & contextBit(static_cast<InputContext>(c))) == 0) continue;
        for (int32_t p : binding.inputs) map.action[c][p] = key;
    }
    return "";
}

// One attempt with the lines not yet rejected; a conflict rejects its line
// and the attempt starts again, so the action of a rejected line keeps its
// defaults and those are checked against every other line.
bool tryBindings(std::vector<Binding>& bindings, const InputMap& defaults, InputMap& map,
                 std::vector<ControlsProblem>& problems) {
    map = defaults;
    for (const Binding& b : bindings) {
        if (!b.rejected) clearOldInputs(b, map);
    }
    for (Binding& b : bindings) {
        if (b.rejected) continue;
        const std::string why = assign(b, map);
        if (!why.empty()) {
            b.rejected = true;
            problems.push_back({b.line, why});
            return false;
        }
    }
    return true;
}

void showKeys(const std::vector<Binding>& bindings, InputMap& map) {
    for (const Binding& b : bindings) {
        if (b.rejected) continue;
        for (int32_t physical : b.inputs) {
            if (!isPadPhysical(physical)) {
                map.shownKey[b.action->key] = static_cast<int16_t>(physical);
                break;
            }
        }
    }
}

}  // namespace

std::vector<ControlsProblem> applyBindings(const std::vector<ControlsLine>& lines, InputMap& map) {
    std::vector<ControlsProblem> problems;
    std::vector<Binding> bindings;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i + 1);
        const std::vector<std::string> w = words(lines[i].text);
        if (lines[i].tooLong) {
            problems.push_back({number, "the line is too long"});
            continue;
        }
        if (w.empty() || w[0][0] == '#') continue;
        Binding binding;
        binding.line = number;
        const std::string why = readBinding(w, bindings, binding);
        if (why.empty()) {
            bindings.push_back(binding);
        } else {
            problems.push_back({number, why});
        }
    }
    const InputMap defaults = map;
    while (!tryBindings(bindings, defaults, map, problems)) {
    }
    showKeys(bindings, map);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ControlsProblem& a, const ControlsProblem& b) { return a.line < b.line; });
    return problems;
}
