// Single-instance base of the process-wide objects (configuration, clip
// managers, effect library): the constructor publishes the object, the
// destructor withdraws it.
#pragma once

template <class T>
class CSingleton {
 public:
  // Valid once the instance is fully constructed.
  static T* Instance() { return static_cast<T*>(s_instance); }
  static void ResetInstance() { s_instance = nullptr; }

 protected:
  CSingleton() { s_instance = this; }
  ~CSingleton() {
    if (s_instance == this) s_instance = nullptr;
  }
  CSingleton(const CSingleton&) = delete;
  CSingleton& operator=(const CSingleton&) = delete;

 private:
  static inline CSingleton* s_instance = nullptr;
};
