// The world table as a web page: plain HTML and CSS that any browser reads
// without a script. Every name and value from the store is escaped.
#pragma once
#include <string>
#include <vector>

#include "server/world_store.h"

struct PageTable {
    std::string title;
    std::vector<TableEntry> entries;
};

struct WorldPageContent {
    std::vector<PageTable> days;  // today first, then the days before
    PageTable setup;
    std::vector<WorldSetup> otherSetups;
};

// &, <, >, " and ' as entities.
std::string escapeHtml(const std::string& text);
std::string setupTitle(const WorldSetup& pit);
std::string worldPage(const WorldPageContent& content);
