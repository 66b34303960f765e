#pragma once
// Entry lists brought from elsewhere: a file's bytes decoded, its format and columns recognised,
// its rows turned into entries, and the entries compared with the event's fencers. One reading
// serves the import panel, the add-a-fencer form and varnel-cli.

#include "core/engine/import/entry_import_decoding.h"
#include "core/engine/import/entry_import_delimited.h"
#include "core/engine/import/entry_import_fff.h"
#include "core/engine/import/entry_import_file.h"
#include "core/engine/import/entry_import_json.h"
#include "core/engine/import/entry_import_merge.h"
#include "core/engine/import/entry_import_xml.h"
