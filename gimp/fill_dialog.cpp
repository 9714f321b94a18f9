#include "gimp/fill_dialog.h"

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/fill.h"

namespace {
constexpr int kSwatchEdge = 32;  // pixels: the pattern at the size it fills with
enum Column { COLUMN_SWATCH, COLUMN_NAME, COLUMN_COUNT };

struct Dialog {
  const PatternSource* source;
  GtkWidget* window;
  GtkWidget* collections;  // GtkComboBoxText
  GtkListStore* patterns;
  GtkWidget* list;   // GtkTreeView
  GtkWidget* color;  // GimpColorButton
  GtkWidget* size;   // GtkSpinButton
  std::vector<std::string> collectionNames;
};

GdkPixbuf* swatchOf(const PatternRecord& pattern) {
  GdkPixbuf* swatch = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kSwatchEdge, kSwatchEdge);
  fillStrip(pattern, 3, gdk_pixbuf_get_pixels(swatch), gdk_pixbuf_get_rowstride(swatch),
            kSwatchEdge, kSwatchEdge);
  return swatch;
}

std::string currentCollection(const Dialog& dialog) {
  const gint index = gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.collections));
  if (index < 0 || index >= static_cast<gint>(dialog.collectionNames.size())) return "";
  return dialog.collectionNames[static_cast<size_t>(index)];
}

std::string selectedPattern(const Dialog& dialog) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter row;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(dialog.list));
  if (!gtk_tree_selection_get_selected(selection, &model, &row)) return "";
  gchar* name = nullptr;
  gtk_tree_model_get(model, &row, COLUMN_NAME, &name, -1);
  std::string text = name ? name : "";
  g_free(name);
  return text;
}

// Fills the list from the collection's file and selects `wanted`, or the
// first pattern when the collection has none of that name.
void showPatterns(Dialog& dialog, const std::string& wanted) {
  gtk_list_store_clear(dialog.patterns);
  std::vector<PatternRecord> records;
  std::string error;
  const std::string collection = currentCollection(dialog);
  if (collection.empty()) return;
  if (!readPatterns(*dialog.source, collection, records, error)) {
    g_message("%s", error.c_str());
    return;
  }
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(dialog.list));
  bool selected = false;
  for (const PatternRecord& record : records) {
    GtkTreeIter row;
    GdkPixbuf* swatch = swatchOf(record);
    const std::string name = recordName(record);
    gtk_list_store_append(dialog.patterns, &row);
    gtk_list_store_set(dialog.patterns, &row, COLUMN_SWATCH, swatch, COLUMN_NAME, name.c_str(), -1);
    g_object_unref(swatch);
    if (!selected && name == wanted) {
      gtk_tree_selection_select_iter(selection, &row);
      selected = true;
    }
  }
  GtkTreeIter first;
  if (!selected && gtk_tree_model_get_iter_first(GTK_TREE_MODEL(dialog.patterns), &first))
    gtk_tree_selection_select_iter(selection, &first);
  if (gtk_tree_selection_get_selected(selection, nullptr, &first)) {
    GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(dialog.patterns), &first);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(dialog.list), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }
}

void collectionChanged(GtkComboBox*, gpointer data) {
  showPatterns(*static_cast<Dialog*>(data), "");
}

void mixClicked(GtkButton*, gpointer data) {
  Dialog& dialog = *static_cast<Dialog*>(data);
  GimpRGB chosen;
  gimp_color_button_get_color(GIMP_COLOR_BUTTON(dialog.color), &chosen);
  uint8_t rgb[3];
  gimp_rgb_get_uchar(&chosen, &rgb[0], &rgb[1], &rgb[2]);
  const int size = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(dialog.size));
  std::string name, error;
  if (!addMixedPattern(*dialog.source, currentCollection(dialog), rgb, size, name, error)) {
    g_message("%s", error.c_str());
    return;
  }
  showPatterns(dialog, name);
}

void patternActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer data) {
  gtk_dialog_response(GTK_DIALOG(static_cast<Dialog*>(data)->window), GTK_RESPONSE_OK);
}

GtkWidget* collectionRow(Dialog& dialog, const std::string& wanted) {
  GtkWidget* row = gtk_hbox_new(FALSE, 6);
  GtkWidget* label = gtk_label_new_with_mnemonic("_Sammlung:");
  dialog.collections = gtk_combo_box_text_new();
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), dialog.collections);
  gint active = 0;
  for (size_t i = 0; i < dialog.collectionNames.size(); ++i) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.collections),
                                   dialog.collectionNames[i].c_str());
    if (dialog.collectionNames[i] == wanted) active = static_cast<gint>(i);
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.collections), active);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), dialog.collections, TRUE, TRUE, 0);
  return row;
}

GtkWidget* patternList(Dialog& dialog) {
  dialog.patterns = gtk_list_store_new(COLUMN_COUNT, GDK_TYPE_PIXBUF, G_TYPE_STRING);
  dialog.list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(dialog.patterns));
  g_object_unref(dialog.patterns);  // the view holds it
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(dialog.list), FALSE);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(dialog.list), -1, "Muster",
                                              gtk_cell_renderer_pixbuf_new(), "pixbuf",
                                              COLUMN_SWATCH, nullptr);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(dialog.list), -1, "Name",
                                              gtk_cell_renderer_text_new(), "text", COLUMN_NAME,
                                              nullptr);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_widget_set_size_request(scrolled, 280, 260);
  gtk_container_add(GTK_CONTAINER(scrolled), dialog.list);
  return scrolled;
}

GtkWidget* mixer(Dialog& dialog) {
  GtkWidget* frame = gimp_frame_new("Muster für eine Farbe mischen");
  GtkWidget* row = gtk_hbox_new(FALSE, 6);
  // The target starts as the foreground colour, the colour a user has at hand.
  GimpRGB target;
  gimp_context_get_foreground(&target);
  dialog.color = gimp_color_button_new("Zielfarbe", 40, 20, &target, GIMP_COLOR_AREA_FLAT);
  GtkWidget* sizeLabel = gtk_label_new_with_mnemonic("_Größe:");
  dialog.size = gtk_spin_button_new_with_range(kMinPatternSize, kMaxPatternSize, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(dialog.size), kMaxPatternSize);
  gtk_label_set_mnemonic_widget(GTK_LABEL(sizeLabel), dialog.size);
  GtkWidget* mix = gtk_button_new_with_mnemonic("_Mischen");
  gtk_box_pack_start(GTK_BOX(row), dialog.color, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), sizeLabel, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), dialog.size, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(row), mix, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(frame), row);
  g_signal_connect(mix, "clicked", G_CALLBACK(mixClicked), &dialog);
  return frame;
}
}  // namespace

bool runFillDialog(const PatternSource& source, LastValues& values) {
  gimp_ui_init("patchwerk-gimp", FALSE);
  gimp_dialogs_show_help_button(FALSE);  // there are no help pages to show
  Dialog dialog = {};
  dialog.source = &source;
  dialog.collectionNames = listCollections(source);
  dialog.window = gimp_dialog_new("Patchwerk", "patchwerk-gimp", nullptr, GtkDialogFlags(0),
                                  gimp_standard_help_func, kFillProcedure, "_Abbrechen",
                                  GTK_RESPONSE_CANCEL, "_Füllen", GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog.window), GTK_RESPONSE_OK,
                                          GTK_RESPONSE_CANCEL, -1);
  gimp_window_set_transient(GTK_WINDOW(dialog.window));

  GtkWidget* box = gtk_vbox_new(FALSE, 12);
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog.window))), box, TRUE,
                     TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), collectionRow(dialog, values.collection), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), patternList(dialog), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), mixer(dialog), FALSE, FALSE, 0);
  showPatterns(dialog, values.pattern);
  g_signal_connect(dialog.collections, "changed", G_CALLBACK(collectionChanged), &dialog);
  g_signal_connect(dialog.list, "row-activated", G_CALLBACK(patternActivated), &dialog);
  gtk_widget_show_all(dialog.window);

  bool chosen = false;
  if (gimp_dialog_run(GIMP_DIALOG(dialog.window)) == GTK_RESPONSE_OK) {
    const std::string collection = currentCollection(dialog), pattern = selectedPattern(dialog);
    chosen = !collection.empty() && !pattern.empty();
    std::snprintf(values.collection, sizeof values.collection, "%s", collection.c_str());
    std::snprintf(values.pattern, sizeof values.pattern, "%s", pattern.c_str());
  }
  gtk_widget_destroy(dialog.window);
  return chosen;
}
