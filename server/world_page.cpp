/*
 * Builds the world table's HTML as one string from content its caller has gathered. worldPage
 * writes the head and a note, then the days' tables, the setup's table and links to the other
 * setups. It asks no store, so which tables appear, and in what order, is settled before the call.
 * Titles stay plain text in the content and are escaped once, on their way into the markup.
 */
#include "server/world_page.h"

namespace {

// Dark as the game's screens, its table's green for the scores, the pit's
// red for the headings.
const char* const style =
    "body{background:#050505;color:#00e000;font-family:monospace;margin:2em auto;"
    "max-width:60em;padding:0 1em}"
    "h1,h2{color:#e02020;font-weight:normal}"
    "h1{letter-spacing:.2em}"
    "table{border-collapse:collapse;margin-bottom:1.5em;min-width:24em}"
    "td,th{padding:.15em .8em;border-bottom:1px solid #0a3a0a;text-align:left}"
    "th{color:#8a8a8a;font-weight:normal}"
    "td.n{text-align:right}"
    "a{color:#40ff40}"
    "p.note,p.none{color:#8a8a8a}";

void appendTable(std::string& html, const PageTable& table) {
    html += "<h2>" + escapeHtml(table.title) + "</h2>\n";
    if (table.entries.empty()) {
        html += "<p class=\"none\">No entry yet.</p>\n";
        return;
    }
    html += "<table>\n<tr><th>Place</th><th>Name</th><th>Score</th></tr>\n";
    for (const TableEntry& entry : table.entries) {
        // The replay's ID stands inside a quoted attribute, which is why escapeHtml has to cover
        // quotes as well. Place and score are printed from numbers and need no escaping.
        html += "<tr><td class=\"n\">" + std::to_string(entry.place) + "</td><td><a href=\"/v1/replays/" +
                escapeHtml(entry.replay) + "\">" + escapeHtml(entry.name) + "</a></td><td class=\"n\">" +
                std::to_string(entry.score) + "</td></tr>\n";
    }
    html += "</table>\n";
}

// Returns finished markup: its ampersands are already entities, so escaping the result again would
// break the link. The keys are those the page reads a setup from, so the link leads back to the
// page with this setup shown.
std::string setupLink(const WorldSetup& pit) {
    return "/?width=" + std::to_string(pit.width) + "&amp;height=" + std::to_string(pit.height) +
           "&amp;depth=" + std::to_string(pit.depth) + "&amp;level=" + std::to_string(pit.level) +
           "&amp;set=" + escapeHtml(worldSetName(pit.blockSet));
}

}  // namespace

// One pass over the input, so the ampersands it writes are not escaped again; calling it twice on
// a text would do that. Bytes of UTF-8 letters match no case and pass unchanged.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Plain text, for the caller to escape. A pit 5 wide, 5 high and 12 deep at level 3 begins
// "5x5x12, level 3, ".
std::string setupTitle(const WorldSetup& pit) {
    return std::to_string(pit.width) + "x" + std::to_string(pit.height) + "x" +
           std::to_string(pit.depth) + ", level " + std::to_string(pit.level) + ", " +
           worldSetName(pit.blockSet);
}

std::string worldPage(const WorldPageContent& content) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width\">\n"
        "<title>Cubewell world table</title>\n<style>";
    html += style;
    html += "</style>\n</head>\n<body>\n<h1>CUBEWELL WORLD TABLE</h1>\n"
            "<p class=\"note\">Every score here was proved by playing its replay through the "
            "game's rules. Click a name for the replay, and watch it with "
            "<code>cubewell --replay FILE</code> or prove it with "
            "<code>cubewell --verify FILE</code>.</p>\n";
    for (const PageTable& day : content.days) appendTable(html, day);
    appendTable(html, content.setup);
    // Without other setups the heading goes too, so no empty list is left.
    if (!content.otherSetups.empty()) {
        html += "<h2>Other setups</h2>\n<ul>\n";
        for (const WorldSetup& pit : content.otherSetups) {
            html += "<li><a href=\"" + setupLink(pit) + "\">" + escapeHtml(setupTitle(pit)) +
                    "</a></li>\n";
        }
        html += "</ul>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}
