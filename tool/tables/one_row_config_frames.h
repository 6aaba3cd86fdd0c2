/*
 * Declares one configuration-page class for each model. Every class is a TOneRowPage bound to one
 * of the kConfig descriptions and adds only a constructor, so models that share a description
 * behave alike and differ only in their class name. The KL-family classes reach kConfigC through
 * the shared base TfrmFrameTable2KL.
 */
#pragma once
// The configuration pages (ECR table 1) of the models.
#include "tool/tables/one_row_kinds.h"

namespace till {

// kConfigA serves this model and the next two.
class TfrmFrameTable2VX200W04 final : public TOneRowPage<kConfigA> {
 public:
  explicit TfrmFrameTable2VX200W04(IFrameHost& host) : TOneRowPage<kConfigA>(host) {}
};

class TfrmFrameTable2ORNA41807 final : public TOneRowPage<kConfigA> {
 public:
  explicit TfrmFrameTable2ORNA41807(IFrameHost& host) : TOneRowPage<kConfigA>(host) {}
};

class TfrmFrameTable2VX2000R final : public TOneRowPage<kConfigA> {
 public:
  explicit TfrmFrameTable2VX2000R(IFrameHost& host) : TOneRowPage<kConfigA>(host) {}
};

// kConfigB serves two models, this one and VX25R04.
class TfrmFrameTable2VX25R final : public TOneRowPage<kConfigB> {
 public:
  explicit TfrmFrameTable2VX25R(IFrameHost& host) : TOneRowPage<kConfigB>(host) {}
};

class TfrmFrameTable2VX25R04 final : public TOneRowPage<kConfigB> {
 public:
  explicit TfrmFrameTable2VX25R04(IFrameHost& host) : TOneRowPage<kConfigB>(host) {}
};

// Base of the KL family's configuration pages, which add nothing to it.
class TfrmFrameTable2KL : public TOneRowPage<kConfigC> {
 public:
  explicit TfrmFrameTable2KL(IFrameHost& host) : TOneRowPage<kConfigC>(host) {}
};

// Five models use kConfigC through TfrmFrameTable2KL: KL20_04, KL20G_04, VX25F04, VX25N04 and
// VX25NE04.
class TfrmFrameTable2KL20_04 final : public TfrmFrameTable2KL {
 public:
  explicit TfrmFrameTable2KL20_04(IFrameHost& host) : TfrmFrameTable2KL(host) {}
};

class TfrmFrameTable2KL20G_04 final : public TfrmFrameTable2KL {
 public:
  explicit TfrmFrameTable2KL20G_04(IFrameHost& host) : TfrmFrameTable2KL(host) {}
};

class TfrmFrameTable2VX25F04 final : public TfrmFrameTable2KL {
 public:
  explicit TfrmFrameTable2VX25F04(IFrameHost& host) : TfrmFrameTable2KL(host) {}
};

class TfrmFrameTable2VX25N04 final : public TfrmFrameTable2KL {
 public:
  explicit TfrmFrameTable2VX25N04(IFrameHost& host) : TfrmFrameTable2KL(host) {}
};

class TfrmFrameTable2VX25NE04 final : public TfrmFrameTable2KL {
 public:
  explicit TfrmFrameTable2VX25NE04(IFrameHost& host) : TfrmFrameTable2KL(host) {}
};

// kConfigD is used only by the pTAB page.
class TfrmFrameTable2_pTAB final : public TOneRowPage<kConfigD> {
 public:
  explicit TfrmFrameTable2_pTAB(IFrameHost& host) : TOneRowPage<kConfigD>(host) {}
};

// kConfigE is used only by the KL200 page.
class TfrmFrameTable2_KL200 final : public TOneRowPage<kConfigE> {
 public:
  explicit TfrmFrameTable2_KL200(IFrameHost& host) : TOneRowPage<kConfigE>(host) {}
};

// kConfigF serves five models, this one through KL200EXTRA.
class TfrmFrameTable2VX25RS final : public TOneRowPage<kConfigF> {
 public:
  explicit TfrmFrameTable2VX25RS(IFrameHost& host) : TOneRowPage<kConfigF>(host) {}
};

class TfrmFrameTable2VX25RS04 final : public TOneRowPage<kConfigF> {
 public:
  explicit TfrmFrameTable2VX25RS04(IFrameHost& host) : TOneRowPage<kConfigF>(host) {}
};

class TfrmFrameTable2VX200WS final : public TOneRowPage<kConfigF> {
 public:
  explicit TfrmFrameTable2VX200WS(IFrameHost& host) : TOneRowPage<kConfigF>(host) {}
};

class TfrmFrameTable2VX2000RS final : public TOneRowPage<kConfigF> {
 public:
  explicit TfrmFrameTable2VX2000RS(IFrameHost& host) : TOneRowPage<kConfigF>(host) {}
};

class TfrmFrameTable2KL200EXTRA final : public TOneRowPage<kConfigF> {
 public:
  explicit TfrmFrameTable2KL200EXTRA(IFrameHost& host) : TOneRowPage<kConfigF>(host) {}
};

}  // namespace till
