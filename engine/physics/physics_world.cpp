#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory_resource>
#include <unordered_map>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/inline_list.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/navigation.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace physics_detail {

struct BodyState;
constexpr uint64_t kUnseen = ~uint64_t{0};

// What a Bullet collision object points back to (its user pointer).
// Also what the trigger search knows of the object's geometry: the pose and
// shape it last saw, so an unmoved pair keeps its last answer.
struct Owner {
  enum Kind { kCollider, kBody };
  explicit Owner(Kind k) : kind(k), id(NextId()) {}
  Kind kind;
  // Never reused, unlike the address: a collider or body switched back on
  // registers anew, so its pairs start with no answer and are tested on the
  // next step even though nothing moved (a car asleep in a volume turned on
  // again around it must be told it is inside).
  uint64_t id;
  uint64_t shapeVersion = 0;  // bumped whenever the shape (or a compound child's pose) changes
  const btCollisionObject* seenObject = nullptr;
  uint64_t seenShapeVersion = 0;
  btScalar seenPose[12] = {};
  uint64_t checkedAt = 0;  // trigger search round of the last look
  uint64_t changedAt = 0;  // round in which a change was last seen
  static uint64_t NextId() {
    static uint64_t next = 0;
    return ++next;
  }
};

// A registered collider. Its shape carries a pointer back to this state, so
// a contact on a compound's child still names the collider.
struct ColliderState : Owner {
  ColliderState() : Owner(kCollider) {}
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  // Static colliders and every trigger stand alone in the world; solid
  // colliders of a body are children of its compound instead.
  std::unique_ptr<btCollisionObject> object;
  BodyState* body = nullptr;  // the body it moves with
  bool resolved = false;      // body decided
  bool shapeDirty = true;
  std::vector<const SceneObject*> ancestors;  // the parent chain when resolved
  Vector3 scale{1, 1, 1};                     // the lossy scale the shape was built for
  Vector3 pos;                                // pose given to the standalone object
  Quaternion rot;
  btTransform local = btTransform::getIdentity();  // pose in its body's frame
  // The Transform's world version when each cache above was last brought up
  // to date; equal means the Transform has not moved since and the cache holds.
  uint64_t refreshSeen = kUnseen;  // ancestors and scale
  uint64_t poseSeen = kUnseen;     // pos, rot
  uint64_t localSeen = kUnseen;    // local
};

struct BodyState : Owner {
  BodyState() : Owner(kBody) {}
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderState*> children;  // in compound child order (collider creation order)
  bool compoundDirty = true;
  bool inWorld = false;
  bool placed = false;  // first pose given
  Vector3 lastPos;      // the Transform pose as last synced
  Quaternion lastRot;
  uint64_t poseSeen = kUnseen;  // the Transform's world version lastPos was read at
  Vector3 com;  // centre of mass offset in the body's unscaled frame
  Vector3 preVelocity;
  bool teleported = false;
};

}  // namespace physics_detail

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::Owner;

namespace {

constexpr float kFriction = 0.6f;
// A contact this close counts as touching for OnCollisionEnter; Bullet keeps
// slightly separated points in a manifold as well.
constexpr float kTouchDistance = 0.001f;
constexpr float kMaxRayLength = 1e5f;
// Triggers sit in the broadphase for queries but never pair with anything
// there: their overlaps come from contact tests.
constexpr int kTriggerGroup = 1 << 6;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 Vec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
Quaternion Quat(const btQuaternion& q) {
  return Quaternion(float(q.x()), float(q.y()), float(q.z()), float(q.w())).Normalized();
}
btTransform Pose(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }

bool SameQuat(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vector3 scale) {
  constexpr float kMin = 1e-3f;
  switch (c.shape()) {
    case ColliderShape::Box: {
      Vector3 h = static_cast<const BoxCollider&>(c).ScaledHalfExtents(scale);
      h = {std::max(h.x, kMin), std::max(h.y, kMin), std::max(h.z, kMin)};
      auto box = std::make_unique<btBoxShape>(Bt(h));
      // The margin lies inside a box; keep it thinner than a thin slab.
      box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
      return box;
    }
    case ColliderShape::Sphere:
      return std::make_unique<btSphereShape>(std::max(static_cast<const SphereCollider&>(c).ScaledRadius(scale), kMin));
    case ColliderShape::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(c);
      float r = std::max(cap.ScaledRadius(scale), kMin);
      float cylinder = std::max(cap.ScaledHeight(scale) - 2.f * r, 0.f);
      switch (cap.direction()) {
        case 0:
          return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
          return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
          return std::make_unique<btCapsuleShape>(r, cylinder);
      }
    }
  }
  return std::make_unique<btSphereShape>(kMin);
}

ColliderState* ShapeOwner(const btCollisionObjectWrapper* w) {
  return w ? static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer()) : nullptr;
}

Owner* ObjectOwner(const btCollisionObject* o) { return o ? static_cast<Owner*>(o->getUserPointer()) : nullptr; }

// The collider behind a hit on an object: itself for a standalone object,
// the compound's child for a body.
ColliderState* ColliderAt(const btCollisionObject* o, int childIndex) {
  Owner* owner = ObjectOwner(o);
  if (!owner) return nullptr;
  if (owner->kind == Owner::kCollider) return static_cast<ColliderState*>(owner);
  auto* bs = static_cast<BodyState*>(owner);
  if (childIndex >= 0 && childIndex < static_cast<int>(bs->children.size())) return bs->children[childIndex];
  return bs->children.size() == 1 ? bs->children[0] : nullptr;
}

bool InLayerMask(const Collider* c, int mask) {
  int layer = c->gameObject()->layer();
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) >> layer) & 1u;
}

using PairKey = std::pair<uint64_t, uint64_t>;
PairKey KeyOf(const Collider* a, const Collider* b) {
  return a->serial() < b->serial() ? PairKey{a->serial(), b->serial()} : PairKey{b->serial(), a->serial()};
}

// Every live behaviour on the object and, when it is another object, on the
// object of its body. The behaviours are taken before any is called (a
// callback may add or remove some), in a list that stays on the stack.
template <class F>
void Deliver(const Ref<SceneObject>& obj, const Ref<SceneObject>& bodyObj, F&& fn) {
  SceneObject* targets[2] = {obj.get(), bodyObj.get()};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  for (SceneObject* o : targets) {
    if (!o) continue;
    InlineList<Ref<Behaviour>, 16> list;
    for (const auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(Ref<Behaviour>(b));
    for (size_t i = 0; i < list.size(); ++i) {
      Behaviour* b = list[i].get();
      if (b && b->isActiveAndEnabled()) fn(*b);
    }
  }
}

// Collects (collider, collider) overlaps from contact tests.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  std::function<bool(const btCollisionObject*)> accept;
  std::vector<std::pair<ColliderState*, ColliderState*>> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    ColliderState* a = ShapeOwner(w0);
    ColliderState* b = ShapeOwner(w1);
    if (a != b) found.emplace_back(a, b);  // either may be null: the query's own shape
    return 0;
  }
};

// The nearest hit that passes the filters.
struct RayCallback : btCollisionWorld::RayResultCallback {
  int layerMask = ~0;
  bool hitTriggers = false;
  bool staticOnly = false;
  ColliderState* hit = nullptr;
  btVector3 normal;
  // The exact convex cast: the default approximate test reads centimetres
  // short against large boxes such as the road slabs.
  RayCallback() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    Owner* owner = ObjectOwner(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!owner) return false;
    if (owner->kind == Owner::kBody) return !staticOnly;
    auto* cs = static_cast<ColliderState*>(owner);
    if (cs->collider->isTrigger()) return hitTriggers && !staticOnly;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = ColliderAt(r.m_collisionObject, child);
    if (!cs || !InLayerMask(cs->collider, layerMask)) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction && hit) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = cs;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

// ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) { world.setGravity(Bt(gravity)); }
  ~Impl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  Vector3 gravity{0, -9.81f, 0};

  std::vector<std::unique_ptr<ColliderState>> colliders;  // by collider serial
  std::vector<std::unique_ptr<BodyState>> bodies;         // by body serial
  bool topologyDirty = false;
  bool shapesDirty = false;
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // old shapes a compound may still name

  struct TriggerPair {
    Ref<Collider> a, b;  // a: the trigger (the older one when both are)
    Ref<SceneObject> aBody, bBody;
    bool announced = false;
  };
  // The nodes of the pair maps below come from here: a pair that ends gives
  // its node back for the next, so pairs coming and going allocate nothing
  // once the scene's share of them is there.
  std::pmr::unsynchronized_pool_resource nodePool;
  std::pmr::map<PairKey, TriggerPair> triggerPairs{&nodePool};
  struct ContactPair {
    Ref<Collider> a, b;
  };
  // The touching pairs of the last step, in key order; a vector rebuilt
  // into its twin each step, so a step allocates nothing once they have
  // grown to the scene.
  struct Contact {
    PairKey key;
    ContactPair pair;
  };
  std::vector<Contact> contacts, nextContacts;
  bool InContact(const PairKey& key) const {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                               [](const Contact& c, const PairKey& k) { return c.key < k; });
    return it != contacts.end() && it->key == key;
  }
  struct Touch {
    PairKey key;
    ColliderState* a;
    ColliderState* b;
    bool touching;
    uint32_t order;  // as the manifolds listed it
    btVector3 point, normalOnB;
  };
  std::vector<Touch> touches;

  struct TriggerEvent {
    PairKey key;
    TriggerPair pair;
  };
  // The trigger search's last answer for (querying object, candidate): the
  // collider pairs whose shapes overlapped. Reused while neither moved.
  struct OverlapRecord {
    uint64_t testedAt = 0;
    uint64_t usedAt = 0;
    InlineList<std::pair<ColliderState*, ColliderState*>, 4> found;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
  };
  std::pmr::unordered_map<PairKey, OverlapRecord, PairHash> overlapRecords{64, PairHash{}, std::equal_to<PairKey>{},
                                                                          &nodePool};
  uint64_t overlapRound = 0;
  struct Found {
    PairKey key;
    ColliderState* a;
    ColliderState* b;
  };
  // Kept between steps so a step allocates nothing.
  std::vector<std::pair<ColliderState*, ColliderState*>> overlapFound;
  std::vector<Found> overlapNow;
  struct CollisionEvent {
    PairKey key;
    Ref<Collider> a, b;
    Vector3 point, normal;  // normal points from b towards a
    Vector3 va, vb;
  };
  std::vector<TriggerEvent> spareExits, spareEnters;
  std::vector<CollisionEvent> spareHits;

  // ---- topology ----
  BodyState* BodyFor(const Collider* c) const;
  bool AncestorsChanged(const ColliderState* cs) const;
  void RecordAncestors(ColliderState* cs) const;
  void EnsureTopology();
  void Detach(ColliderState* cs);
  void PlaceStandalone(ColliderState* cs);
  void RebuildCompound(BodyState* bs);
  void ApplySettings(BodyState* bs, bool sleep);
  btTransform LocalPose(const ColliderState* cs, const BodyState* bs) const;
  void WakeBodiesIn(const btVector3& mn, const btVector3& mx);
  void SyncStandalone(ColliderState* cs);
  void Refresh();
  void SyncBodiesIn(bool forStep);
  void WriteBack();

  // ---- events ----
  void FindTriggerOverlaps(std::vector<TriggerEvent>& exits, std::vector<TriggerEvent>& enters);
  uint64_t ChangedAt(Owner* o, const btCollisionObject* obj);
  void OverlapsOf(btCollisionObject* query, Owner* self, BodyState* selfBody, bool fromTrigger);
  void FindContacts(std::vector<CollisionEvent>& enters);
  void RaiseExit(const TriggerPair& p);
  void RaiseEnter(const PairKey& key);
  void RaiseCollision(const CollisionEvent& e);

  bool StaticSphereBlocked(Vector3 c, float r);
  bool StaticSegmentBlocked(Vector3 a, Vector3 b);
};

PhysicsWorld::Impl::~Impl() {
  for (auto& cs : colliders) {
    if (cs->object) world.removeCollisionObject(cs->object.get());
    cs->collider->state_ = nullptr;
    cs->collider->world_ = nullptr;
  }
  for (auto& bs : bodies) {
    if (bs->inWorld) world.removeRigidBody(bs->body.get());
    bs->rb->state_ = nullptr;
    bs->rb->world_ = nullptr;
  }
}

// ---- topology ---------------------------------------------------------------

BodyState* PhysicsWorld::Impl::BodyFor(const Collider* c) const {
  for (SceneObject* o = c->gameObject(); o; o = o->parent())
    if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb->state_;
  return nullptr;
}

bool PhysicsWorld::Impl::AncestorsChanged(const ColliderState* cs) const {
  size_t i = 0;
  for (const SceneObject* o = cs->collider->gameObject()->parent(); o; o = o->parent(), ++i)
    if (i >= cs->ancestors.size() || cs->ancestors[i] != o) return true;
  return i != cs->ancestors.size();
}

void PhysicsWorld::Impl::RecordAncestors(ColliderState* cs) const {
  cs->ancestors.clear();
  for (const SceneObject* o = cs->collider->gameObject()->parent(); o; o = o->parent()) cs->ancestors.push_back(o);
}

void PhysicsWorld::Impl::Detach(ColliderState* cs) {
  if (cs->object) {
    world.removeCollisionObject(cs->object.get());
    cs->object.reset();
  }
  if (cs->body) {
    auto& ch = cs->body->children;
    auto it = std::find(ch.begin(), ch.end(), cs);
    if (it != ch.end()) {
      ch.erase(it);
      cs->body->compoundDirty = true;
    }
  }
  cs->body = nullptr;
}

// Decides which body each collider moves with, builds missing or changed
// shapes and rebuilds the compounds that changed. Lazy: called before every
// step and query.
void PhysicsWorld::Impl::EnsureTopology() {
  if (!topologyDirty && !shapesDirty) return;
  if (topologyDirty) {
    for (auto& up : colliders) {
      ColliderState* cs = up.get();
      RecordAncestors(cs);
      BodyState* want = BodyFor(cs->collider);
      if (cs->resolved && want == cs->body) continue;
      Detach(cs);
      cs->body = want;
      cs->resolved = true;
      if (want && !cs->collider->isTrigger()) {
        auto& ch = want->children;
        auto at = std::lower_bound(ch.begin(), ch.end(), cs, [](const ColliderState* x, const ColliderState* y) {
          return x->collider->serial() < y->collider->serial();
        });
        ch.insert(at, cs);
        want->compoundDirty = true;
      }
    }
  }
  for (auto& up : colliders) {
    ColliderState* cs = up.get();
    bool standalone = cs->collider->isTrigger() || !cs->body;
    if (cs->shapeDirty || !cs->shape) {
      Vector3 scale = cs->collider->transform()->lossyScale();
      if (cs->shape) retired.push_back(std::move(cs->shape));
      cs->shape = MakeShape(*cs->collider, scale);
      cs->shape->setUserPointer(cs);
      ++cs->shapeVersion;
      cs->scale = scale;
      cs->shapeDirty = false;
      if (standalone && cs->object) {
        world.removeCollisionObject(cs->object.get());
        cs->object.reset();
      }
      if (!standalone) cs->body->compoundDirty = true;
    }
    if (standalone && !cs->object) PlaceStandalone(cs);
  }
  for (auto& bs : bodies)
    if (bs->compoundDirty) RebuildCompound(bs.get());
  retired.clear();
  topologyDirty = shapesDirty = false;
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderState* cs) {
  Collider* c = cs->collider;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(cs->shape.get());
  obj->setUserPointer(static_cast<Owner*>(cs));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(kFriction);
  Transform* t = c->transform();
  cs->pos = t->TransformPoint(c->center());
  cs->rot = t->rotation();
  cs->poseSeen = t->worldVersion();
  obj->setWorldTransform(Pose(cs->pos, cs->rot));
  if (c->isTrigger())
    world.addCollisionObject(obj.get(), kTriggerGroup, 0);
  else
    world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  cs->object = std::move(obj);
}

// The collider's pose in its body's frame: composed from the local
// transforms between them, so it does not drift as the body moves.
btTransform PhysicsWorld::Impl::LocalPose(const ColliderState* cs, const BodyState* bs) const {
  const SceneObject* bodyObj = bs->rb->gameObject();
  Vector3 p = cs->collider->center();
  Quaternion q;
  for (const SceneObject* o = cs->collider->gameObject(); o && o != bodyObj; o = o->parent()) {
    const Transform* t = o->transform();
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    q = t->localRotation() * q;
  }
  p = Vector3::Scale(bodyObj->transform()->lossyScale(), p) - bs->com;
  return Pose(p, q.Normalized());
}

void PhysicsWorld::Impl::RebuildCompound(BodyState* bs) {
  btRigidBody* b = bs->body.get();
  // A body in the world sleeps as Bullet says (a touch may have woken it);
  // one entering it as it was asked to.
  bool sleep = bs->inWorld ? b->getActivationState() == ISLAND_SLEEPING : bs->rb->sleeping_;
  if (bs->inWorld) {
    world.removeRigidBody(b);
    bs->inWorld = false;
  }
  Rigidbody* rb = bs->rb;
  Transform* t = rb->transform();
  Vector3 oldCom = bs->com;
  bs->com = Vector3::Scale(t->lossyScale(), rb->centerOfMass());

  // Keep the object where it is while the centre of mass moves under it.
  Vector3 objPos;
  Quaternion objRot;
  if (bs->placed) {
    const btTransform& tr = b->getWorldTransform();
    objRot = Quat(tr.getRotation());
    objPos = Vec(tr.getOrigin()) - objRot * oldCom;
  } else {
    objPos = bs->lastPos;
    objRot = bs->lastRot;
  }
  btTransform frame = Pose(objPos + objRot * bs->com, objRot);
  b->setWorldTransform(frame);
  b->setInterpolationWorldTransform(frame);

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bs->children.size()));
  for (ColliderState* cs : bs->children) {
    cs->local = LocalPose(cs, bs);
    cs->localSeen = cs->collider->transform()->worldVersion();
    compound->addChildShape(cs->local, cs->shape.get());
  }
  b->setCollisionShape(compound.get());
  bs->compound = std::move(compound);
  bs->compoundDirty = false;
  ++bs->shapeVersion;

  if (!bs->placed) {
    bs->placed = true;
    b->setLinearVelocity(Bt(rb->velocity_));
    b->setAngularVelocity(Bt(rb->angularVelocity_));
  }
  ApplySettings(bs, sleep);
}

// Mass, kind, damping, freezes and gravity, then enters the world.
void PhysicsWorld::Impl::ApplySettings(BodyState* bs, bool sleep) {
  btRigidBody* b = bs->body.get();
  Rigidbody* rb = bs->rb;
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->isKinematic_) {
    b->setMassProps(0, btVector3(0, 0, 0));
    b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    if (!bs->children.empty()) bs->compound->calculateLocalInertia(rb->mass_, inertia);
    b->setMassProps(rb->mass_, inertia);
    b->setCollisionFlags(flags);
  }
  b->updateInertiaTensor();
  b->setDamping(1.f - std::exp(-rb->drag_), 1.f - std::exp(-rb->angularDrag_));
  int c = rb->constraints_;
  b->setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                               c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                               c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
  b->setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
  int bflags = b->getFlags();
  b->setFlags(rb->useGravity_ ? bflags & ~BT_DISABLE_WORLD_GRAVITY : bflags | BT_DISABLE_WORLD_GRAVITY);
  if (rb->isKinematic_)
    world.addRigidBody(
        b, btBroadphaseProxy::KinematicFilter,
        btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
  else
    world.addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  bs->inWorld = true;
  if (!rb->useGravity_) b->setGravity(btVector3(0, 0, 0));
  if (rb->isKinematic_) {
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else if (sleep && !rb->isKinematic_) {
    rb->sleeping_ = false;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
  } else {
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0);
  }
}

void PhysicsWorld::Impl::WakeBodiesIn(const btVector3& mn, const btVector3& mx) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (auto* b = btRigidBody::upcast(o); b && !b->isStaticOrKinematicObject()) b->activate(true);
      return true;
    }
  } waker;
  broadphase.aabbTest(mn, mx, waker);
}

// A standalone object follows its Transform; a moved solid wakes what it
// may have left hanging or now presses on.
void PhysicsWorld::Impl::SyncStandalone(ColliderState* cs) {
  Collider* c = cs->collider;
  Transform* t = c->transform();
  uint64_t version = t->worldVersion();
  if (version == cs->poseSeen) return;
  cs->poseSeen = version;
  Vector3 p = t->TransformPoint(c->center());
  Quaternion q = t->rotation();
  if (p == cs->pos && SameQuat(q, cs->rot)) return;
  btCollisionObject* obj = cs->object.get();
  btVector3 mn0, mx0, mn1, mx1;
  obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn0, mx0);
  cs->pos = p;
  cs->rot = q;
  obj->setWorldTransform(Pose(p, q));
  world.updateSingleAabb(obj);
  if (!c->isTrigger()) {
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn1, mx1);
    mn0.setMin(mn1);
    mx0.setMax(mx1);
    WakeBodiesIn(mn0, mx0);
  }
}

// Before a step: hierarchy changes, rescaled shapes, moved static colliders
// and moved children of bodies.
void PhysicsWorld::Impl::Refresh() {
  for (auto& up : colliders) {
    ColliderState* cs = up.get();
    uint64_t version = cs->collider->transform()->worldVersion();
    if (version == cs->refreshSeen) continue;
    // Whatever differs now is mended by EnsureTopology below.
    cs->refreshSeen = version;
    if (AncestorsChanged(cs)) topologyDirty = true;
    Vector3 scale = cs->collider->transform()->lossyScale();
    if (!(scale == cs->scale)) {
      cs->shapeDirty = true;
      shapesDirty = true;
    }
  }
  EnsureTopology();
  for (auto& up : colliders)
    if (up->object && !up->body) SyncStandalone(up.get());
  for (auto& up : bodies) {
    BodyState* bs = up.get();
    bool moved = false;
    for (size_t i = 0; i < bs->children.size(); ++i) {
      ColliderState* cs = bs->children[i];
      uint64_t version = cs->collider->transform()->worldVersion();
      if (version == cs->localSeen) continue;
      cs->localSeen = version;
      btTransform local = LocalPose(cs, bs);
      if (local == cs->local) continue;
      cs->local = local;
      bs->compound->updateChildTransform(static_cast<int>(i), local, false);
      moved = true;
    }
    if (moved) {
      ++bs->shapeVersion;
      bs->compound->recalculateLocalAabb();
      bs->body->activate(true);
    }
  }
}

// Game code moved a Transform: the body goes there. Kinematic bodies moved
// by MovePosition keep their previous pose as the interpolation start, so
// Bullet gives them the velocity of the move.
void PhysicsWorld::Impl::SyncBodiesIn(bool forStep) {
  for (auto& up : bodies) {
    BodyState* bs = up.get();
    if (!bs->inWorld) continue;
    Rigidbody* rb = bs->rb;
    btRigidBody* b = bs->body.get();
    Transform* t = rb->transform();
    uint64_t version = t->worldVersion();
    // Unmoved since lastPos was read: it is what the Transform reads now.
    Vector3 p = bs->lastPos;
    Quaternion q = bs->lastRot;
    bool teleport = false;
    if (version != bs->poseSeen) {
      p = t->position();
      q = t->rotation();
      teleport = !(p == bs->lastPos) || !SameQuat(q, bs->lastRot);
      if (!teleport) bs->poseSeen = version;
    }
    bool move = forStep && (rb->hasMovePosition_ || rb->hasMoveRotation_);
    if (forStep && rb->hasMovePosition_) p = rb->movePosition_;
    if (forStep && rb->hasMoveRotation_) q = rb->moveRotation_;
    bs->teleported = teleport || move;
    if (forStep) bs->preVelocity = Vec(b->getLinearVelocity());
    if (!bs->teleported) continue;
    btTransform frame = Pose(p + q * bs->com, q);
    b->setWorldTransform(frame);
    if (!(rb->isKinematic_ && move)) b->setInterpolationWorldTransform(frame);
    if (rb->isKinematic_) {
      rb->sleeping_ = false;
    } else {
      b->activate(true);
    }
    world.updateSingleAabb(b);
    if (!forStep) {
      bs->lastPos = p;
      bs->lastRot = q;
      bs->poseSeen = version;
    }
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& up : bodies) {
    BodyState* bs = up.get();
    if (!bs->inWorld) continue;
    Rigidbody* rb = bs->rb;
    btRigidBody* b = bs->body.get();
    Transform* t = rb->transform();
    if (rb->isKinematic_) {
      if (rb->hasMovePosition_) t->SetPosition(rb->movePosition_);
      if (rb->hasMoveRotation_) t->SetRotation(rb->moveRotation_);
      rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    } else {
      rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
      if (!b->isActive() && !bs->teleported) continue;
      const btTransform& tr = b->getWorldTransform();
      Quaternion q = Quat(tr.getRotation());
      t->SetPosition(Vec(tr.getOrigin()) - q * bs->com);
      t->SetRotation(q);
      world.updateSingleAabb(b);
    }
    // What the Transform reads now, so the next step can tell a teleport.
    if (uint64_t version = t->worldVersion(); version != bs->poseSeen) {
      bs->lastPos = t->position();
      bs->lastRot = t->rotation();
      bs->poseSeen = version;
    }
  }
}

// ---- triggers ---------------------------------------------------------------

uint64_t PhysicsWorld::Impl::ChangedAt(Owner* o, const btCollisionObject* obj) {
  if (o->checkedAt == overlapRound) return o->changedAt;
  o->checkedAt = overlapRound;
  const btTransform& t = obj->getWorldTransform();
  btScalar pose[12];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) pose[r * 3 + c] = t.getBasis()[r][c];
  for (int c = 0; c < 3; ++c) pose[9 + c] = t.getOrigin()[c];
  // Bitwise: the exact test gives the same answer for the same bits.
  if (o->seenObject != obj || o->seenShapeVersion != o->shapeVersion ||
      std::memcmp(pose, o->seenPose, sizeof pose) != 0) {
    o->seenObject = obj;
    o->seenShapeVersion = o->shapeVersion;
    std::memcpy(o->seenPose, pose, sizeof pose);
    o->changedAt = overlapRound;
  }
  return o->changedAt;
}

// The colliders overlapping `query`, as a contact test finds them: every
// object the broadphase reports around it that the query accepts, tested
// exactly (yes/no per collider pair) only when either side moved or changed
// since its last test.
void PhysicsWorld::Impl::OverlapsOf(btCollisionObject* query, Owner* self, BodyState* selfBody, bool fromTrigger) {
  struct Candidates : btBroadphaseAabbCallback {
    Impl* m;
    btCollisionObject* query;
    Owner* self;
    BodyState* selfBody;
    bool fromTrigger;
    bool accept(const btCollisionObject* o) const {
      Owner* owner = ObjectOwner(o);
      if (!owner) return false;
      if (!fromTrigger) {
        // A body's solids meet static triggers only.
        if (owner->kind != Owner::kCollider) return false;
        auto* cs = static_cast<ColliderState*>(owner);
        return cs->collider->isTrigger() && !cs->body;
      }
      // A trigger on a body meets everything but its own body.
      if (owner->kind == Owner::kBody) return static_cast<BodyState*>(owner) != selfBody;
      auto* cs = static_cast<ColliderState*>(owner);
      return cs != self && cs->body != selfBody;
    }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other == query || !accept(other)) return true;
      Owner* owner = ObjectOwner(other);
      OverlapRecord& r = m->overlapRecords[PairKey{self->id, owner->id}];
      uint64_t a = m->ChangedAt(self, query), b = m->ChangedAt(owner, other);
      if (r.testedAt == 0 || a > r.testedAt || b > r.testedAt) {
        r.testedAt = m->overlapRound;
        r.found.clear();
        Collect cb(r.found);
        m->world.contactPairTest(query, other, cb);
      }
      r.usedAt = m->overlapRound;
      for (size_t i = 0; i < r.found.size(); ++i) m->overlapFound.push_back(r.found[i]);
      return true;
    }
    struct Collect : btCollisionWorld::ContactResultCallback {
      using Found = decltype(OverlapRecord::found);
      explicit Collect(Found& out) : out(out) {}
      Found& out;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        ColliderState* a = ShapeOwner(w0);
        ColliderState* b = ShapeOwner(w1);
        if (a == b) return 0;
        for (size_t i = 0; i < out.size(); ++i)
          if (out[i].first == a && out[i].second == b) return 0;
        out.push_back({a, b});
        return 0;
      }
    };
  } cb;
  cb.m = this;
  cb.query = query;
  cb.self = self;
  cb.selfBody = selfBody;
  cb.fromTrigger = fromTrigger;
  // The same box a contact test of the query would search.
  btVector3 mn, mx;
  query->getCollisionShape()->getAabb(query->getWorldTransform(), mn, mx);
  broadphase.aabbTest(mn, mx, cb);
}

void PhysicsWorld::Impl::FindTriggerOverlaps(std::vector<TriggerEvent>& exits, std::vector<TriggerEvent>& enters) {
  ++overlapRound;
  std::vector<std::pair<ColliderState*, ColliderState*>>& found = overlapFound;
  found.clear();
  // Solid colliders of bodies against static triggers.
  for (auto& up : bodies) {
    BodyState* bs = up.get();
    if (!bs->inWorld || bs->children.empty()) continue;
    OverlapsOf(bs->body.get(), bs, bs, false);
  }
  // Triggers on bodies against everything but their own body.
  for (auto& up : colliders) {
    ColliderState* self = up.get();
    if (!self->object || !self->body || !self->collider->isTrigger()) continue;
    OverlapsOf(self->object.get(), self, self->body, true);
  }
  // Answers for pairs the broadphase no longer reports go.
  std::erase_if(overlapRecords, [this](const auto& kv) { return kv.second.usedAt != overlapRound; });

  std::vector<Found>& now = overlapNow;
  now.clear();
  for (auto [x, y] : found) {
    if (!x || !y || x == y) continue;
    bool xt = x->collider->isTrigger(), yt = y->collider->isTrigger();
    if (!xt && !yt) continue;
    if (!x->body && !y->body) continue;
    if (x->body && x->body == y->body) continue;
    // The trigger leads; of two triggers, the older.
    if (!xt || (yt && y->collider->serial() < x->collider->serial())) std::swap(x, y);
    now.push_back({KeyOf(x->collider, y->collider), x, y});
  }
  std::sort(now.begin(), now.end(), [](const Found& l, const Found& r) { return l.key < r.key; });
  now.erase(std::unique(now.begin(), now.end(), [](const Found& l, const Found& r) { return l.key == r.key; }),
            now.end());

  auto it = triggerPairs.begin();
  size_t i = 0;
  auto bodyObject = [](const ColliderState* cs) {
    SceneObject* o = cs->body ? cs->body->rb->gameObject() : nullptr;
    return Ref<SceneObject>(o == cs->collider->gameObject() ? nullptr : o);
  };
  while (it != triggerPairs.end() || i < now.size()) {
    if (i == now.size() || (it != triggerPairs.end() && it->first < now[i].key)) {
      if (it->second.announced) exits.push_back({it->first, it->second});
      it = triggerPairs.erase(it);
    } else if (it == triggerPairs.end() || now[i].key < it->first) {
      TriggerPair p{now[i].a->collider, now[i].b->collider, bodyObject(now[i].a), bodyObject(now[i].b), false};
      triggerPairs.emplace(now[i].key, p);
      enters.push_back({now[i].key, p});
      ++i;
    } else {
      ++it;
      ++i;
    }
  }
}

void PhysicsWorld::Impl::RaiseExit(const TriggerPair& p) {
  Ref<Collider> a = p.a, b = p.b;
  if (!a || !b) return;
  Deliver(Ref<SceneObject>(a->gameObject()), p.aBody, [&](Behaviour& x) {
    if (b) x.OnTriggerExit(b.get());
  });
  if (!a || !b) return;
  Deliver(Ref<SceneObject>(b->gameObject()), p.bBody, [&](Behaviour& x) {
    if (a) x.OnTriggerExit(a.get());
  });
}

void PhysicsWorld::Impl::RaiseEnter(const PairKey& key) {
  auto it = triggerPairs.find(key);
  // Gone already: a callback before this one took a collider away.
  if (it == triggerPairs.end() || it->second.announced) return;
  it->second.announced = true;
  TriggerPair p = it->second;
  // A handler may end the pair (switching the volume off is common); from
  // then on nobody else hears of the enter, only of the exit.
  auto live = [&] { return p.a && p.b && triggerPairs.count(key); };
  Deliver(Ref<SceneObject>(p.a ? p.a->gameObject() : nullptr), p.aBody, [&](Behaviour& x) {
    if (live()) x.OnTriggerEnter(p.b.get());
  });
  Deliver(Ref<SceneObject>(p.b ? p.b->gameObject() : nullptr), p.bBody, [&](Behaviour& x) {
    if (live()) x.OnTriggerEnter(p.a.get());
  });
}

// ---- collisions -------------------------------------------------------------

void PhysicsWorld::Impl::FindContacts(std::vector<CollisionEvent>& enters) {
  touches.clear();
  int n = dispatcher.getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
    int count = mf->getNumContacts();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = mf->getContactPoint(j);
      ColliderState* a = ColliderAt(mf->getBody0(), pt.m_index0);
      ColliderState* b = ColliderAt(mf->getBody1(), pt.m_index1);
      if (!a || !b || a == b || a->collider->isTrigger() || b->collider->isTrigger()) continue;
      bool touching = pt.getDistance() <= kTouchDistance;
      // The older collider's side is told first.
      btVector3 normalOnB = pt.m_normalWorldOnB;
      if (b->collider->serial() < a->collider->serial()) {
        std::swap(a, b);
        normalOnB = -normalOnB;
      }
      touches.push_back({KeyOf(a->collider, b->collider), a, b, touching, static_cast<uint32_t>(touches.size()),
                         (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f, normalOnB});
    }
  }
  // Per pair: touching ones first, so the reported point is a touching one;
  // otherwise as the manifolds listed them.
  std::sort(touches.begin(), touches.end(), [](const Touch& l, const Touch& r) {
    if (l.key != r.key) return l.key < r.key;
    if (l.touching != r.touching) return l.touching;
    return l.order < r.order;
  });

  auto velocityOf = [](const ColliderState* cs) { return cs->body ? cs->body->preVelocity : Vector3{}; };
  nextContacts.clear();
  size_t old = 0;
  for (size_t i = 0; i < touches.size();) {
    const Touch& t = touches[i];
    while (old < contacts.size() && contacts[old].key < t.key) ++old;
    if (old < contacts.size() && contacts[old].key == t.key) {
      nextContacts.push_back(contacts[old]);
    } else if (t.touching) {
      nextContacts.push_back({t.key, ContactPair{t.a->collider, t.b->collider}});
      enters.push_back(
          {t.key, t.a->collider, t.b->collider, Vec(t.point), Vec(t.normalOnB), velocityOf(t.a), velocityOf(t.b)});
    }
    while (i < touches.size() && touches[i].key == t.key) ++i;
  }
  contacts.swap(nextContacts);
  nextContacts.clear();
}

void PhysicsWorld::Impl::RaiseCollision(const CollisionEvent& e) {
  if (!InContact(e.key)) return;
  auto side = [&](const Ref<Collider>& self, const Ref<Collider>& other, Vector3 normal, Vector3 vSelf,
                  Vector3 vOther) {
    if (!self || !other) return;
    Rigidbody* selfBody = self->attachedRigidbody();
    Ref<SceneObject> bodyObj(selfBody ? selfBody->gameObject() : nullptr);
    Collision c;
    c.gameObject = other->gameObject();
    c.collider = other.get();
    c.rigidbody = other->attachedRigidbody();
    c.point = e.point;
    c.normal = normal;
    c.relativeVelocity = vOther - vSelf;
    Deliver(Ref<SceneObject>(self->gameObject()), bodyObj, [&](Behaviour& x) {
      if (other) x.OnCollisionEnter(c);
    });
  };
  side(e.a, e.b, e.normal, e.va, e.vb);
  side(e.b, e.a, -e.normal, e.vb, e.va);
}

// ---- queries ---------------------------------------------------------------

bool PhysicsWorld::Impl::StaticSphereBlocked(Vector3 c, float r) {
  btSphereShape sphere(r);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(c, {}));
  OverlapCallback cb;
  cb.accept = [](const btCollisionObject* o) {
    Owner* owner = ObjectOwner(o);
    return owner && owner->kind == Owner::kCollider && !static_cast<ColliderState*>(owner)->collider->isTrigger() &&
           !static_cast<ColliderState*>(owner)->body;
  };
  world.contactTest(&probe, cb);
  return !cb.found.empty();
}

bool PhysicsWorld::Impl::StaticSegmentBlocked(Vector3 a, Vector3 b) {
  RayCallback cb;
  cb.staticOnly = true;
  world.rayTest(Bt(a), Bt(b), cb);
  return cb.hit != nullptr;
}

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(Bt(g));
  for (auto& bs : impl_->bodies)
    if (bs->inWorld && !bs->rb->isKinematic_) bs->body->activate(true);
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  m.Refresh();
  m.SyncBodiesIn(true);
  if (!m.bodies.empty()) m.world.stepSimulation(dt, 0);
  m.WriteBack();
  // Triggers riding on bodies follow them.
  for (auto& up : m.colliders)
    if (up->object && up->body) m.SyncStandalone(up.get());

  // Every event of the step is found before any is raised: callbacks may
  // change the world.
  // The lists are the world's, lent out for the step so their room is kept
  // (a step run from a callback gets fresh ones).
  std::vector<Impl::TriggerEvent> exits, enters;
  std::vector<Impl::CollisionEvent> hits;
  exits.swap(m.spareExits);
  enters.swap(m.spareEnters);
  hits.swap(m.spareHits);
  m.FindTriggerOverlaps(exits, enters);
  m.FindContacts(hits);
  for (auto& e : exits) m.RaiseExit(e.pair);
  for (auto& e : enters) m.RaiseEnter(e.key);
  for (auto& e : hits) m.RaiseCollision(e);
  exits.clear();
  enters.clear();
  hits.clear();
  m.spareExits.swap(exits);
  m.spareEnters.swap(enters);
  m.spareHits.swap(hits);
}

void PhysicsWorld::SyncTransforms() {
  Impl& m = *impl_;
  m.Refresh();
  for (auto& up : m.colliders)
    if (up->object && up->body) m.SyncStandalone(up.get());
  m.SyncBodiesIn(false);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit, int layerMask,
                           bool hitTriggers) {
  Impl& m = *impl_;
  m.EnsureTopology();
  float len = direction.Magnitude();
  if (len < 1e-6f || !(maxDistance > 0)) return false;
  Vector3 d = direction / len;
  float dist = std::min(maxDistance, kMaxRayLength);
  RayCallback cb;
  cb.layerMask = layerMask;
  cb.hitTriggers = hitTriggers;
  m.world.rayTest(Bt(origin), Bt(origin + d * dist), cb);
  if (!cb.hit) return false;
  if (hit) {
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = origin + d * hit->distance;
    hit->normal = Vec(cb.normal).Normalized();
    hit->collider = cb.hit->collider;
    hit->rigidbody = cb.hit->body ? cb.hit->body->rb : nullptr;
  }
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, bool hitTriggers) {
  Impl& m = *impl_;
  m.EnsureTopology();
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, {}));
  OverlapCallback cb;
  cb.accept = [hitTriggers](const btCollisionObject* o) {
    Owner* owner = ObjectOwner(o);
    if (!owner) return false;
    if (owner->kind == Owner::kBody) return true;
    return hitTriggers || !static_cast<ColliderState*>(owner)->collider->isTrigger();
  };
  m.world.contactTest(&probe, cb);
  for (auto [a, b] : cb.found)
    for (ColliderState* cs : {a, b})
      if (cs && InLayerMask(cs->collider, layerMask)) out.push_back(cs->collider);
  std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->serial() < y->serial(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool PhysicsWorld::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
  Impl& m = *impl_;
  m.EnsureTopology();
  nav::Probes probes;
  probes.segmentBlocked = [&m](Vector3 a, Vector3 b) { return m.StaticSegmentBlocked(a, b); };
  probes.sphereBlocked = [&m](Vector3 c, float r) { return m.StaticSphereBlocked(c, r); };
  return nav::FindPath(from, to, probes, corners);
}

// ---- registration (from Collider and Rigidbody) ------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->state_) return;
  auto cs = std::make_unique<ColliderState>();
  cs->collider = c;
  c->state_ = cs.get();
  auto& list = impl_->colliders;
  auto at =
      std::lower_bound(list.begin(), list.end(), c->serial(),
                       [](const std::unique_ptr<ColliderState>& x, uint64_t s) { return x->collider->serial() < s; });
  list.insert(at, std::move(cs));
  impl_->topologyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c, bool raiseExits) {
  Impl& m = *impl_;
  ColliderState* cs = c->state_;
  if (!cs) return;
  uint64_t s = c->serial();
  std::vector<Impl::TriggerPair> exits;
  for (auto it = m.triggerPairs.begin(); it != m.triggerPairs.end();) {
    if (it->first.first == s || it->first.second == s) {
      if (it->second.announced) exits.push_back(it->second);
      it = m.triggerPairs.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(m.contacts, [s](const Impl::Contact& c) { return c.key.first == s || c.key.second == s; });

  BodyState* body = cs->body;
  m.Detach(cs);
  // Rebuild now: the compound must not keep naming a shape about to go.
  if (body && body->compoundDirty) m.RebuildCompound(body);
  c->state_ = nullptr;
  auto& list = m.colliders;
  auto it = std::find_if(list.begin(), list.end(), [cs](const auto& p) { return p.get() == cs; });
  if (it != list.end()) list.erase(it);

  if (raiseExits)
    for (auto& p : exits) m.RaiseExit(p);
}

void PhysicsWorld::ReshapeCollider(Collider* c) {
  if (!c->state_) return;
  c->state_->shapeDirty = true;
  c->state_->poseSeen = c->state_->localSeen = physics_detail::kUnseen;
  impl_->shapesDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->state_) return;
  auto bs = std::make_unique<BodyState>();
  bs->rb = rb;
  bs->compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, bs->compound.get(), btVector3(0, 0, 0));
  info.m_friction = kFriction;
  info.m_restitution = 0;
  bs->body = std::make_unique<btRigidBody>(info);
  bs->body->setUserPointer(static_cast<Owner*>(bs.get()));
  Transform* t = rb->transform();
  bs->lastPos = t->position();
  bs->lastRot = t->rotation();
  bs->poseSeen = t->worldVersion();
  rb->state_ = bs.get();
  auto& list = impl_->bodies;
  auto at = std::lower_bound(list.begin(), list.end(), rb->serial(),
                             [](const std::unique_ptr<BodyState>& x, uint64_t s) { return x->rb->serial() < s; });
  list.insert(at, std::move(bs));
  impl_->topologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  Impl& m = *impl_;
  BodyState* bs = rb->state_;
  if (!bs) return;
  // Its colliders turn static (or join a body further up) on the next look.
  for (auto& cs : m.colliders)
    if (cs->body == bs) {
      cs->body = nullptr;
      cs->resolved = false;
    }
  bs->children.clear();
  if (bs->inWorld) m.world.removeRigidBody(bs->body.get());
  rb->state_ = nullptr;
  auto& list = m.bodies;
  auto it = std::find_if(list.begin(), list.end(), [bs](const auto& p) { return p.get() == bs; });
  if (it != list.end()) list.erase(it);
  m.topologyDirty = true;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
  if (!rb->state_) return;
  impl_->EnsureTopology();
  impl_->RebuildCompound(rb->state_);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* rb, bool angular) const {
  const btRigidBody* b = rb->state_->body.get();
  return Vec(angular ? b->getAngularVelocity() : b->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody* rb, Vector3 v, bool angular) {
  btRigidBody* b = rb->state_->body.get();
  if (angular)
    b->setAngularVelocity(Bt(v));
  else
    b->setLinearVelocity(Bt(v));
  if (!rb->isKinematic_ && v.SqrMagnitude() > 0) b->activate(true);
}

void PhysicsWorld::PushBody(Rigidbody* rb, Vector3 amount, ForceMode mode, bool torque, const Vector3* worldPoint) {
  if (rb->isKinematic_) return;
  btRigidBody* b = rb->state_->body.get();
  b->activate(true);
  btVector3 a = Bt(amount);
  btVector3 rel = worldPoint ? Bt(*worldPoint) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
  float mass = rb->mass_;
  switch (mode) {
    case ForceMode::Acceleration:
      if (torque) {
        b->setAngularVelocity(b->getAngularVelocity() + a * engine_.time().fixedDeltaTime());
        return;
      }
      a *= mass;
      [[fallthrough]];
    case ForceMode::Force:
      if (torque)
        b->applyTorque(a);
      else if (worldPoint)
        b->applyForce(a, rel);
      else
        b->applyCentralForce(a);
      return;
    case ForceMode::VelocityChange:
      if (torque) {
        b->setAngularVelocity(b->getAngularVelocity() + a * b->getAngularFactor());
        return;
      }
      a *= mass;
      [[fallthrough]];
    case ForceMode::Impulse:
      if (torque)
        b->applyTorqueImpulse(a);
      else if (worldPoint)
        b->applyImpulse(a, rel);
      else
        b->applyCentralImpulse(a);
      return;
  }
}

void PhysicsWorld::SetBodySleeping(Rigidbody* rb, bool sleep) {
  rb->sleeping_ = sleep;
  if (rb->isKinematic_) return;
  btRigidBody* b = rb->state_->body.get();
  if (sleep) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    b->forceActivationState(ISLAND_SLEEPING);
  } else {
    b->activate(true);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody* rb) const {
  if (rb->isKinematic_) return rb->sleeping_;
  return rb->state_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
