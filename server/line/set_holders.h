#pragma once
// What the acceptance check needs to know of the SET registration table.
namespace till::hub {

class ISetHolders {
 public:
  virtual ~ISetHolders() = default;
  // True when a client holds that SET of that ECR.
  virtual bool IsSetHeld(int ecrNo, int setNo) const = 0;
};

}  // namespace till::hub
