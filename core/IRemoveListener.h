#pragma once
// A party that holds a pointer to an object it does not own and must forget it when the object
// is reset or goes away.
template <typename T>
class IRemoveListener {
public:
    virtual ~IRemoveListener() = default;
    virtual void OnRemove(T* object) = 0;
};
