#pragma once
// The annotations on the web: kept in the browser's IndexedDB by the page
// (site/js/annotation-store.js), the same records as the native store. The
// page reads the database before the app starts, so load() has it at once;
// each change is applied here to a copy in memory (the rules every store
// keeps) and handed to the page as the records to put and delete, written
// in one transaction per change after the frame. Another tab's changes come
// back through replace(); the page's reports through report().
#include <string>
#include <vector>

#include "engine/platform/annotations.h"

namespace web {

class IndexedDbAnnotationStore : public eng::AnnotationStore {
 public:
  IndexedDbAnnotationStore();
  std::string name() const override { return "IndexedDB \"josue\""; }
  void setReportSink(eng::StoreReportSink sink) override;
  eng::StoredAnnotations load() override { return held_; }
  void apply(eng::AnnotationChange change) override;
  // The page cannot wait for its database: the writes go on after the frame.
  void settle() override {}

  // What the database holds now (another tab wrote to it), as the page
  // read it, with this tab's writes still under way laid over it.
  void replace(const std::string& json);
  void report(const eng::StoreReport& r);

  // The page's JSON of what it holds: {"annotations": [...], "history":
  // [...]}; records that are not annotations are left out and counted.
  static eng::StoredAnnotations parse(const std::string& json, int& refused);
  // The page's JSON of one change: the records to put and the keys to
  // delete, those of the history the limit let go included.
  // before and after: the history around the change.
  static std::string describe(const eng::AnnotationChange& change, const std::vector<eng::HistoryEntry>& before,
                              const std::vector<eng::HistoryEntry>& after);

 private:
  eng::StoredAnnotations held_;
  eng::StoreReportSink sink_;
  std::string startProblem_;  // what the page met reading the database at start
  int startRefused_ = 0;
};

}  // namespace web
