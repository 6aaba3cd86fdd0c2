/*
 * Declares one receipt-format page class per model for ECR table 5. Each class only picks a
 * constant kind from one_row_kinds.h and passes the host through, so the field list, texts and
 * command-file shape all come from that kind. Classes that name the same kind behave identically.
 * To change a model's page, point its class at another kind rather than adding code here.
 */
#pragma once
// The receipt format pages (ECR table 5) of the models.
#include "tool/tables/one_row_kinds.h"

namespace till {

// Uses kReceiptA, the row-numbered shape with the receipt texts, which it shares with the next two
// classes.
class TfrmFrameTable5VX200W04 final : public TOneRowPage<kReceiptA> {
 public:
  explicit TfrmFrameTable5VX200W04(IFrameHost& host) : TOneRowPage<kReceiptA>(host) {}
};

class TfrmFrameTable5ORNA41807 final : public TOneRowPage<kReceiptA> {
 public:
  explicit TfrmFrameTable5ORNA41807(IFrameHost& host) : TOneRowPage<kReceiptA>(host) {}
};

class TfrmFrameTable5VX2000R final : public TOneRowPage<kReceiptA> {
 public:
  explicit TfrmFrameTable5VX2000R(IFrameHost& host) : TOneRowPage<kReceiptA>(host) {}
};

// Uses kReceiptB, which differs from kReceiptA only in its field list; the next class shares it.
class TfrmFrameTable5VX25R final : public TOneRowPage<kReceiptB> {
 public:
  explicit TfrmFrameTable5VX25R(IFrameHost& host) : TOneRowPage<kReceiptB>(host) {}
};

class TfrmFrameTable5VX25R04 final : public TOneRowPage<kReceiptB> {
 public:
  explicit TfrmFrameTable5VX25R04(IFrameHost& host) : TOneRowPage<kReceiptB>(host) {}
};

// Base of the KL family's receipt format pages, which add nothing to it.
class TfrmFrameTable5KL : public TOneRowPage<kReceiptC> {
 public:
  // Uses kReceiptC; the three classes below derive from this one and so all get kReceiptC's field
  // list.
  explicit TfrmFrameTable5KL(IFrameHost& host) : TOneRowPage<kReceiptC>(host) {}
};

class TfrmFrameTable5KL20_04 final : public TfrmFrameTable5KL {
 public:
  explicit TfrmFrameTable5KL20_04(IFrameHost& host) : TfrmFrameTable5KL(host) {}
};

class TfrmFrameTable5VX25F04 final : public TfrmFrameTable5KL {
 public:
  explicit TfrmFrameTable5VX25F04(IFrameHost& host) : TfrmFrameTable5KL(host) {}
};

class TfrmFrameTable5VX25N04 final : public TfrmFrameTable5KL {
 public:
  explicit TfrmFrameTable5VX25N04(IFrameHost& host) : TfrmFrameTable5KL(host) {}
};

// Uses kReceiptD, the row-numbered shape, which the next class shares.
class TfrmFrameTable5KL20G04 final : public TOneRowPage<kReceiptD> {
 public:
  explicit TfrmFrameTable5KL20G04(IFrameHost& host) : TOneRowPage<kReceiptD>(host) {}
};

class TfrmFrameTable5VX25NE04 final : public TOneRowPage<kReceiptD> {
 public:
  explicit TfrmFrameTable5VX25NE04(IFrameHost& host) : TOneRowPage<kReceiptD>(host) {}
};

// Uses kReceiptE, whose texts give the two command-file actions their own "Create a file for…"
// captions.
class TfrmFrameTable5_KL200 final : public TOneRowPage<kReceiptE> {
 public:
  explicit TfrmFrameTable5_KL200(IFrameHost& host) : TOneRowPage<kReceiptE>(host) {}
};

// Uses kReceiptF, which no other class in this file names.
class TfrmFrameTable5_pTAB final : public TOneRowPage<kReceiptF> {
 public:
  explicit TfrmFrameTable5_pTAB(IFrameHost& host) : TOneRowPage<kReceiptF>(host) {}
};

// Uses kReceiptG, the plain shape: write lines are "W5;" plus the fields, and responses drop only
// the table number. The classes below share it.
class TfrmFrameTable5VX25RS final : public TOneRowPage<kReceiptG> {
 public:
  explicit TfrmFrameTable5VX25RS(IFrameHost& host) : TOneRowPage<kReceiptG>(host) {}
};

class TfrmFrameTable5VX25RS04 final : public TOneRowPage<kReceiptG> {
 public:
  explicit TfrmFrameTable5VX25RS04(IFrameHost& host) : TOneRowPage<kReceiptG>(host) {}
};

class TfrmFrameTable5VX200WS final : public TOneRowPage<kReceiptG> {
 public:
  explicit TfrmFrameTable5VX200WS(IFrameHost& host) : TOneRowPage<kReceiptG>(host) {}
};

class TfrmFrameTable5VX2000RS final : public TOneRowPage<kReceiptG> {
 public:
  explicit TfrmFrameTable5VX2000RS(IFrameHost& host) : TOneRowPage<kReceiptG>(host) {}
};

class TfrmFrameTable5KL200EXTRA final : public TOneRowPage<kReceiptG> {
 public:
  explicit TfrmFrameTable5KL200EXTRA(IFrameHost& host) : TOneRowPage<kReceiptG>(host) {}
};

}  // namespace till
