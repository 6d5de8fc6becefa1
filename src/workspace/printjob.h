// Where a print goes: the system's printer, or a PDF file the user names when there is none.
#pragma once

#include <QPrinter>
#include <optional>

#include "platform/canvas_printer.h"

namespace kestrel {

class PrintJob {
 public:
  // Prints on `printer` as it is set when the system has a printer or the printer already
  // writes a file; otherwise asks for a PDF file through the save dialog (proposing the current
  // file name with ".pdf" and asking before an existing file is replaced) and prints into it.
  explicit PrintJob(QPrinter& printer);

  // The user declined the file: nothing is printed and nothing is reported.
  bool Declined() const { return declined_; }

  // Call once the last page has ended, with whether it ended well: true when the pages reached
  // the printer or are in their PDF file.
  bool Finish(bool pagesOk);

 private:
  bool declined_ = false;
  std::optional<platform::PdfRedirect> pdf_;
};

}  // namespace kestrel
