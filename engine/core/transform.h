#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale relative to the parent object. World values
// are computed through the parent chain on demand, so a move of a parent is
// seen by every child at once.
class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { Assign(localPosition_, p); }
  void SetLocalRotation(Quaternion q) { Assign(localRotation_, q.Normalized()); }
  void SetLocalScale(Vector3 s) { Assign(localScale_, s); }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { Assign(localRotation_, Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
  }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

  void Translate(Vector3 d, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // A child by slash-separated relative path of names, or null.
  Transform* Find(std::string_view path) const;

  // Changes whenever the world pose may have changed: a local value of this
  // transform or of any ancestor was set to something else, or the parent
  // chain changed. Caches of world poses compare it to skip the work.
  uint64_t worldVersion() const { return worldVersion_; }
  // The world pose of this transform and of everything below it moved.
  void MarkWorldChanged();

 private:
  template <class T>
  void Assign(T& field, const T& value) {
    // Bitwise: writing back the very same value is not a move.
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    MarkWorldChanged();
  }
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  uint64_t worldVersion_ = 0;
};

}  // namespace engine
