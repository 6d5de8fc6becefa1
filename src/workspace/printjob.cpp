// The print job: the system's printer, or a PDF file named by the user when there is none.
#include "workspace/printjob.h"

#include "platform/seams.h"
#include "store/state.h"
#include "workspace/filenames.h"

namespace kestrel {

PrintJob::PrintJob(QPrinter& printer) {
  const bool writesAFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  if (writesAFile || platform::SystemHasPrinter()) return;
  platform::CommonDialog dialog;
  dialog.DialogTitle = "Print to PDF File";
  dialog.Filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
  dialog.FilterIndex = 1;
  dialog.FileName = ProposedName(S().CurrentFileName, "pdf");
  const std::string name = dialog.ShowSave();
  if (name.empty() || !MayReplace(name)) {
    declined_ = true;
    return;
  }
  pdf_.emplace(printer, name);
}

bool PrintJob::Finish(bool pagesOk) {
  if (declined_) return false;
  if (!pdf_) return pagesOk;
  return pagesOk && pdf_->Commit();
}

}  // namespace kestrel
