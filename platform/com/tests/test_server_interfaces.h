// A small in-process server used by the layer's tests: one aggregatable
// class with a dual interface and one plain class.
#pragma once
#include "com/dispatch_table.h"

constexpr CLSID CLSID_TestCounter = MakeGuid("{EFFF8D27-9EC5-4856-9F62-7A65E823EFA9}");
constexpr CLSID CLSID_TestPlain = MakeGuid("{FF594104-E031-40C7-9C99-51CB8A95652A}");
constexpr GUID LIBID_TestServer = MakeGuid("{832CCA4D-8F8F-4D54-94FE-2192822E509E}");

struct ITestCounter : IDispatch {
  static constexpr IID iid = MakeGuid("{C8FFA5EC-22ED-429C-941E-99471253AA0E}");
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT Describe(BSTR text, DOUBLE scale, FLOAT ratio, BSTR* out) = 0;
};

struct ITestPlain : IUnknown {
  static constexpr IID iid = MakeGuid("{E722EAB2-E3C1-4719-BE66-AF367F27BEDF}");
  virtual HRESULT Ping(LONG* value) = 0;
};
