// patchwerk-gimp: the pattern fill as a GIMP 2.10 plug-in. It registers
// plug-in-patchwerk-fill (run mode, image, drawable, collection, pattern)
// under Filters › Render › Pattern and fills the selection with a pattern of
// the user's collections. Interactive runs show the dialog; Repeat fills with
// the last choice; scripts name both; names that do not exist fail with a
// message naming them.
#include <libgimp/gimp.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gimp/fill_dialog.h"
#include "gimp/fill_drawable.h"
#include "gimp/last_values.h"
#include "gimp/pattern_source.h"
#include "shell/preferences.h"
#include "tools/patterns/text_encoding.h"

namespace {
void query() {
  static const GimpParamDef arguments[] = {
      {GIMP_PDB_INT32, const_cast<gchar*>("run-mode"),
       const_cast<gchar*>("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }")},
      {GIMP_PDB_IMAGE, const_cast<gchar*>("image"), const_cast<gchar*>("Input image")},
      {GIMP_PDB_DRAWABLE, const_cast<gchar*>("drawable"), const_cast<gchar*>("Input drawable")},
      {GIMP_PDB_STRING, const_cast<gchar*>("collection"),
       const_cast<gchar*>("The collection's name (its file without .col)")},
      {GIMP_PDB_STRING, const_cast<gchar*>("pattern"),
       const_cast<gchar*>("The pattern's name in that collection")},
  };
  gimp_install_procedure(
      kFillProcedure, "Füllt die Auswahl mit einem Dither-Muster aus den Patchwerk-Sammlungen",
      "Fills the selection (without one, the whole drawable) with a pattern of the Patchwerk "
      "collections in ${XDG_DATA_HOME:-$HOME/.local/share}/patchwerk, the tile anchored at the "
      "selection's bounding box corner.",
      "Patchwerk", "Patchwerk", "2027", "Patchwerk…", "RGB*, GRAY*, INDEXED*", GIMP_PLUGIN,
      G_N_ELEMENTS(arguments), 0, arguments, nullptr);
  gimp_plugin_menu_register(kFillProcedure, "<Image>/Filters/Render/Pattern");
}

void copyName(char (&to)[256], const char* from) {
  std::snprintf(to, sizeof to, "%s", from ? from : "");
}

// An interactive run without last values opens on the collection that the
// plug-in used last (its preferences file).
void startValues(const PatternSource& source, LastValues& values) {
  if (gimp_get_data(kFillProcedure, &values)) return;
  std::memset(&values, 0, sizeof values);
  uint8_t last[256] = {};
  if (readPreferences(source.pluginDir.c_str(), last) == 0 && last[0] > 0)
    copyName(values.collection,
             utf8FromCp1252(std::string(reinterpret_cast<char*>(last + 1), last[0])).c_str());
}

GimpPDBStatusType fill(gint32 image, gint32 drawable, const PatternSource& source,
                       const LastValues& values, std::string& error) {
  PatternRecord pattern;
  if (!findPattern(source, values.collection, values.pattern, pattern, error))
    return GIMP_PDB_EXECUTION_ERROR;
  // The tile starts where the plug-in's own fills start it: the anchoring
  // that its preferences remember (the area's corner when they say nothing).
  FillAnchor anchor = FillAnchor::area;
  uint8_t last[256] = {};
  readPreferences(source.pluginDir.c_str(), last, &anchor);
  gimp_image_undo_group_start(image);
  const bool filled = fillDrawable(drawable, pattern, error, anchor);
  gimp_image_undo_group_end(image);
  return filled ? GIMP_PDB_SUCCESS : GIMP_PDB_EXECUTION_ERROR;
}

void run(const gchar*, gint argumentCount, const GimpParam* arguments, gint* resultCount,
         GimpParam** results) {
  static GimpParam values[2];
  static std::string message;
  *resultCount = 1;
  *results = values;
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
  if (argumentCount < 3) return;

  const GimpRunMode mode = static_cast<GimpRunMode>(arguments[0].data.d_int32);
  const gint32 image = arguments[1].data.d_image;
  const gint32 drawable = arguments[2].data.d_drawable;
  const PatternSource source = defaultPatternSource();
  LastValues chosen = {};
  GimpPDBStatusType status = GIMP_PDB_SUCCESS;
  message.clear();
  switch (mode) {
    case GIMP_RUN_INTERACTIVE:
      startValues(source, chosen);
      if (!runFillDialog(source, chosen)) status = GIMP_PDB_CANCEL;
      break;
    case GIMP_RUN_NONINTERACTIVE:
      if (argumentCount < 5) return;
      copyName(chosen.collection, arguments[3].data.d_string);
      copyName(chosen.pattern, arguments[4].data.d_string);
      break;
    case GIMP_RUN_WITH_LAST_VALS:
      if (!gimp_get_data(kFillProcedure, &chosen)) {
        message = "Patchwerk hat noch kein Muster gewählt: bitte zuerst „Patchwerk…“ aufrufen";
        status = GIMP_PDB_EXECUTION_ERROR;
      }
      break;
  }
  if (status == GIMP_PDB_SUCCESS) status = fill(image, drawable, source, chosen, message);
  if (status == GIMP_PDB_SUCCESS) {
    gimp_set_data(kFillProcedure, &chosen, sizeof chosen);
    if (mode != GIMP_RUN_NONINTERACTIVE) gimp_displays_flush();
  }
  values[0].data.d_status = status;
  if (!message.empty()) {
    // GIMP shows this text, or a script's error names it.
    *resultCount = 2;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = const_cast<gchar*>(message.c_str());
  }
}

const GimpPlugInInfo kInfo = {nullptr, nullptr, query, run};
}  // namespace

int main(int argc, char** argv) { return gimp_main(&kInfo, argc, argv); }
