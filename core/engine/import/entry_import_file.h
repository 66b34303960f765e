#pragma once
// Recognising an entry text: its format, and for delimited text its rows and column roles.

#include <string_view>
#include <vector>

#include "core/engine/import/entry_import_delimited.h"
#include "core/engine/import/entry_import_xml.h"

namespace varnel::engine {

enum class EntryFormat { Empty, Xml, Fff, Tsv, Csv };

std::string_view entryFormatName(EntryFormat format);  // "empty", "xml", "fff", "tsv", "csv"

struct EntryFileInspection {
  EntryFormat format = EntryFormat::Empty;
  // XML only.
  std::vector<ImportedEntry> entries;
  XmlEvent event;
  // Delimited text only.
  char delimiter = ',';
  std::vector<EntryRow> rows;  // trimmed cells, every row as wide as the widest
  bool headed = false;
  std::vector<ColumnRole> columns;
  bool unsplit = false;  // one column that looks like it failed to split
};

EntryFileInspection readEntryFile(std::string_view text);

// The entries an inspection gives with its own roles.
std::vector<ImportedEntry> inspectionEntries(const EntryFileInspection& inspection);

// readEntryFile, then its entries.
std::vector<ImportedEntry> readEntries(std::string_view text);

}  // namespace varnel::engine
