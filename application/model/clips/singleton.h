// Single-instance base of the process-wide objects (configuration, clip
// managers, effect library): the constructor publishes the object, the
// destructor withdraws it.
#pragma once

template <class T>
class CSingleton {
 public:
  static T* Instance() { return s_instance; }
  static void ResetInstance() { s_instance = nullptr; }

 protected:
  CSingleton() { s_instance = static_cast<T*>(this); }
  ~CSingleton() {
    if (s_instance == static_cast<T*>(this)) s_instance = nullptr;
  }
  CSingleton(const CSingleton&) = delete;
  CSingleton& operator=(const CSingleton&) = delete;

 private:
  static inline T* s_instance = nullptr;
};
