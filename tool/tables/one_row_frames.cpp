/*
 * Registers the one-row pages. Each entry of kOneRowClasses pairs a registry name with a page
 * description, OneRowFrameClass turns an entry into a TFrameClass, and RegisterOneRowFrames
 * registers every entry and then the alternative-currency page. Several names share one
 * description; for example, five configuration names use kConfigF.
 */
#include "tool/tables/tables_frames.h"

#include <array>

#include "tool/shell/frame_class.h"
#include "tool/tables/one_row_alt_currency_frame.h"
#include "tool/tables/one_row_kinds.h"

namespace till::prog {
namespace {

// Name is the class name the registry knows the page by; Kind is the description the page is built
// from.
struct TOneRowClass {
  const char* Name;
  const TOneRowKind* Kind;
};

// The configuration (ECR table 1) and receipt-format (table 5) classes of the models: each is a
// name for the registry and the description its page works from. A model's new page of this
// kind is one more row.
// clang-format off
constexpr std::array kOneRowClasses{
    TOneRowClass{"TfrmFrameTable2VX200W04", &kConfigA},   TOneRowClass{"TfrmFrameTable2ORNA41807", &kConfigA},
    TOneRowClass{"TfrmFrameTable2VX2000R", &kConfigA},    TOneRowClass{"TfrmFrameTable2VX25R", &kConfigB},
    TOneRowClass{"TfrmFrameTable2VX25R04", &kConfigB},    TOneRowClass{"TfrmFrameTable2KL20_04", &kConfigC},
    TOneRowClass{"TfrmFrameTable2KL20G_04", &kConfigC},   TOneRowClass{"TfrmFrameTable2VX25F04", &kConfigC},
    TOneRowClass{"TfrmFrameTable2VX25N04", &kConfigC},    TOneRowClass{"TfrmFrameTable2VX25NE04", &kConfigC},
    TOneRowClass{"TfrmFrameTable2_pTAB", &kConfigD},      TOneRowClass{"TfrmFrameTable2_KL200", &kConfigE},
    TOneRowClass{"TfrmFrameTable2VX25RS", &kConfigF},     TOneRowClass{"TfrmFrameTable2VX25RS04", &kConfigF},
    TOneRowClass{"TfrmFrameTable2VX200WS", &kConfigF},    TOneRowClass{"TfrmFrameTable2VX2000RS", &kConfigF},
    TOneRowClass{"TfrmFrameTable2KL200EXTRA", &kConfigF},

    TOneRowClass{"TfrmFrameTable5VX200W04", &kReceiptA},  TOneRowClass{"TfrmFrameTable5ORNA41807", &kReceiptA},
    TOneRowClass{"TfrmFrameTable5VX2000R", &kReceiptA},   TOneRowClass{"TfrmFrameTable5VX25R", &kReceiptB},
    TOneRowClass{"TfrmFrameTable5VX25R04", &kReceiptB},   TOneRowClass{"TfrmFrameTable5KL20_04", &kReceiptC},
    TOneRowClass{"TfrmFrameTable5VX25F04", &kReceiptC},   TOneRowClass{"TfrmFrameTable5VX25N04", &kReceiptC},
    TOneRowClass{"TfrmFrameTable5KL20G04", &kReceiptD},   TOneRowClass{"TfrmFrameTable5VX25NE04", &kReceiptD},
    TOneRowClass{"TfrmFrameTable5_KL200", &kReceiptE},    TOneRowClass{"TfrmFrameTable5_pTAB", &kReceiptF},
    TOneRowClass{"TfrmFrameTable5VX25RS", &kReceiptG},    TOneRowClass{"TfrmFrameTable5VX25RS04", &kReceiptG},
    TOneRowClass{"TfrmFrameTable5VX200WS", &kReceiptG},   TOneRowClass{"TfrmFrameTable5VX2000RS", &kReceiptG},
    TOneRowClass{"TfrmFrameTable5KL200EXTRA", &kReceiptG},
};
// clang-format on

TFrameClass OneRowFrameClass(const TOneRowClass& c) {
  // Kind points to an object whose address is a constant expression, so that object has static
  // storage and outlives the lambdas that refer to it.
  const TOneRowKind& kind = *c.Kind;
  // The category follows the table number: 5 gives "receipt-format", and any other number gives
  // "configuration".
  return TFrameClass{c.Name, kind.TableNo == 5 ? "receipt-format" : "configuration",
                     [&kind] { return TOneRowPage::PageCaption(kind); },
                     [&kind](IFrameHost& host) -> std::unique_ptr<TfrmBaseFrame> {
                       // Every registered class builds the same page type, differing only in the
                       // description it is given.
                       return std::make_unique<TOneRowPage>(host, kind);
                     }};
}

}  // namespace

void RegisterOneRowFrames() {
  // Registration follows the array's order, all table-1 classes before the table-5 classes.
  for (const TOneRowClass& c : kOneRowClasses) RegisterFrameClass(OneRowFrameClass(c));
  // The alternative-currency page is a class of its own and is registered under the category
  // "alt-currency".
  RegisterFrameClass(FrameClassOf<TfrmFrameTable8KL200>("TfrmFrameTable8KL200", "alt-currency"));
}

}  // namespace till::prog
