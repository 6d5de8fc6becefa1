// The peak listing command: save dialog, editor, save.
#include "processing/dialogs/listpeaks.h"

#include <string>

#include "processing/listpeaks.h"
#include "store/state.h"
#include "workspace/filenames.h"
#include "workspace/frmeditor.h"
#include "workspace/windowstate.h"

namespace kestrel {

void ListPeaks(EditorQuestion question) {
  if (S().PeaksValid) {
    // The listing replaces the editor's text: text typed there is saved or given up first.
    if (question == EditorQuestion::Ask && !MayDiscardEditorText()) return;
    platform::CommonDialog& CDialog1 = W().CDialog1;
    CDialog1.FileName = ProposedName(CDialog1.FileName, "txt");
    CDialog1.Filter = kPeakFileFilter;
    CDialog1.FilterIndex = 3;
    const std::string chosen = CDialog1.ShowSave();

    const std::string listing = PeakListing();
    frmEditor& editor = Editor();
    editor.SetText(listing);
    // The caption names the file only when the file holds the listing.
    const bool saved = !chosen.empty() && SaveTextFile(chosen) == SaveOutcome::Saved;
    editor.SetCaption(saved ? chosen : kPeakListingCaption);
  }
  frmEditor& editor = Editor();
  editor.show();
  editor.raise();
}

bool MayListPeaks() { return !S().PeaksValid || MayDiscardEditorText(); }

}  // namespace kestrel
