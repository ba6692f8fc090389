#include "Browser.h"

// clang-format off
#include <exdispid.h>
#include <mshtml.h>
#include <ocidl.h>
#include <shellapi.h>
// clang-format on

#include <string>

#include "base/Failure.h"
#include "base/Log.h"
#include "bridge/NewWindowPolicy.h"

namespace corvane::win32 {
namespace {

// A BSTR owned for the length of a call.
class Bstr {
 public:
  explicit Bstr(std::u16string_view text)
      : m_text(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                   static_cast<UINT>(text.size()))) {
    if (m_text == nullptr) throw Failure("out of memory");
  }
  Bstr() = default;
  ~Bstr() { ::SysFreeString(m_text); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return m_text; }
  BSTR* out() { return &m_text; }
  std::u16string text() const {
    return m_text == nullptr
               ? std::u16string()
               : std::u16string(reinterpret_cast<const char16_t*>(m_text), ::SysStringLen(m_text));
  }

 private:
  BSTR m_text = nullptr;
};

template <typename T>
void ReleaseInto(T*& pointer) {
  if (pointer != nullptr) pointer->Release();
  pointer = nullptr;
}

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) throw Failure(what);
}

}  // namespace

// The container's side of the embedding: client site, in-place site and frame in one object
// that lives as long as the host; the object's references to it are not what keeps it alive.
class WebBrowserHost::Site final : public IOleClientSite,
                                   public IOleInPlaceSite,
                                   public IOleInPlaceFrame {
 public:
  explicit Site(WebBrowserHost& host) : m_host(host) {}
  virtual ~Site() = default;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceFrame || riid == IID_IOleInPlaceUIWindow)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, for both the site and the frame
  STDMETHODIMP GetWindow(HWND* out) override {
    if (out == nullptr) return E_POINTER;
    *out = m_host.m_window.Window();
    return *out == nullptr ? E_FAIL : S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame == nullptr || doc == nullptr || position == nullptr || clip == nullptr ||
        info == nullptr)
      return E_POINTER;
    *frame = this;
    *doc = nullptr;
    *position = m_host.m_place;
    *clip = m_host.m_place;
    info->fMDIApp = FALSE;
    info->hwndFrame = m_host.m_window.Window();
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  WebBrowserHost& m_host;
};

// The sink of DWebBrowserEvents2; only BeforeNavigate2 is handled.
class WebBrowserHost::EventSink final : public IDispatch {
 public:
  explicit EventSink(WebBrowserHost& host) : m_host(host) {}
  virtual ~EventSink() = default;

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2) {
      *out = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    if (id == DISPID_NEWWINDOW3 && params != nullptr && params->cArgs == 5) {
      // Arguments last first: ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl.
      VARIANT& url = params->rgvarg[0];
      VARIANT& cancelArg = params->rgvarg[3];
      std::u16string address;
      if (V_VT(&url) == VT_BSTR && V_BSTR(&url) != nullptr)
        address.assign(reinterpret_cast<const char16_t*>(V_BSTR(&url)),
                       ::SysStringLen(V_BSTR(&url)));
      bool cancel = false;
      m_host.OnBeforeNavigate2(address, cancel);
      if (!cancel) WebBrowserHost::OpenInDefaultProgram(address);
      // Never a second window of the shell's.
      if (V_VT(&cancelArg) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancelArg) != nullptr)
        *V_BOOLREF(&cancelArg) = VARIANT_TRUE;
      return S_OK;
    }
    if (id != DISPID_BEFORENAVIGATE2 || params == nullptr || params->cArgs != 7) return S_OK;
    // The arguments arrive last first: pDisp, URL, Flags, TargetFrameName, PostData, Headers,
    // Cancel.
    VARIANT& url = params->rgvarg[5];
    VARIANT& cancelArg = params->rgvarg[0];
    std::u16string address;
    const VARIANT* value = (V_VT(&url) == (VT_BYREF | VT_VARIANT)) ? V_VARIANTREF(&url) : &url;
    if (value != nullptr && V_VT(value) == VT_BSTR && V_BSTR(value) != nullptr)
      address.assign(reinterpret_cast<const char16_t*>(V_BSTR(value)),
                     ::SysStringLen(V_BSTR(value)));
    bool cancel = false;
    if (V_VT(&cancelArg) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancelArg) != nullptr)
      cancel = *V_BOOLREF(&cancelArg) != VARIANT_FALSE;
    m_host.OnBeforeNavigate2(address, cancel);
    if (V_VT(&cancelArg) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancelArg) != nullptr)
      *V_BOOLREF(&cancelArg) = cancel ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

 private:
  WebBrowserHost& m_host;
};

WebBrowserHost::WebBrowserHost(EventRelay& relay, MainWindow& window, std::int32_t left,
                               std::int32_t top, std::int32_t width, std::int32_t height)
    : m_relay(relay),
      m_window(window),
      m_place{ToPixels(left), ToPixels(top), ToPixels(left) + ToPixels(width),
              ToPixels(top) + ToPixels(height)},
      m_site(new Site(*this)),
      m_sink(new EventSink(*this)) {
  // Without the object the window still runs; the page operations then fail.
  guarded([&] { Embed(); });
}

WebBrowserHost::~WebBrowserHost() {
  Close();
  delete m_sink;
  delete m_site;
}

void WebBrowserHost::Embed() {
  HWND hwnd = m_window.Window();
  if (hwnd == nullptr) throw Failure("no window to embed the browser in");
  Check(::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                           reinterpret_cast<void**>(&m_object)),
        "cannot create the browser object");
  try {
    Check(m_object->SetClientSite(m_site), "the browser refused its site");
    ::OleSetContainedObject(m_object, TRUE);
    Check(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site, 0, hwnd, &m_place),
          "the browser cannot be activated in place");
    Check(m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_browser)),
          "the object is not a browser");
    IConnectionPointContainer* points = nullptr;
    Check(
        m_browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)),
        "the browser has no events");
    const HRESULT found = points->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_events);
    points->Release();
    Check(found, "the browser has no navigation events");
    Check(m_events->Advise(m_sink, &m_cookie), "cannot listen to the browser");
    m_browser->put_Silent(VARIANT_TRUE);
  } catch (...) {
    Close();
    throw;
  }
}

void WebBrowserHost::Close() {
  if (m_events != nullptr && m_cookie != 0) m_events->Unadvise(m_cookie);
  m_cookie = 0;
  ReleaseInto(m_events);
  ReleaseInto(m_browser);
  if (m_object != nullptr) {
    m_object->Close(OLECLOSE_NOSAVE);
    m_object->SetClientSite(nullptr);
  }
  ReleaseInto(m_object);
}

IWebBrowser2& WebBrowserHost::Browser() const {
  if (m_browser == nullptr) throw Failure("no browser engine");
  return *m_browser;
}

void WebBrowserHost::OpenInDefaultProgram(const std::u16string& address) {
  if (!bridge::OpensInDefaultProgram(address)) {
    log::Warning("browser.new-window",
                 "a page asked for a new window with a scheme other than http, https or mailto; "
                 "refused");
    return;
  }
  const std::wstring wide(address.begin(), address.end());
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32)
    log::Error("browser.default-program",
               "no default program opened an address from the console (ShellExecute " +
                   std::to_string(result) + ")");
}

void WebBrowserHost::OnBeforeNavigate2(const std::u16string& url, bool& cancel) {
  m_relay.Raise([&](platform::FormEvents& events) { events.wb_BeforeNavigate2(url, cancel); });
}

void WebBrowserHost::Navigate2(const std::u16string& url) {
  IWebBrowser2& browser = Browser();
  VARIANT address;
  ::VariantInit(&address);
  V_VT(&address) = VT_BSTR;
  V_BSTR(&address) = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(url.data()),
                                         static_cast<UINT>(url.size()));
  VARIANT none;
  ::VariantInit(&none);
  const HRESULT result = browser.Navigate2(&address, &none, &none, &none, &none);
  ::VariantClear(&address);
  Check(result, "the browser refused the address");
}

void WebBrowserHost::ExecScript(std::u16string_view code, std::u16string_view language) {
  IDispatch* document = nullptr;
  Check(Browser().get_Document(&document), "no document");
  if (document == nullptr) throw Failure("no document");
  IHTMLDocument2* html = nullptr;
  const HRESULT isHtml =
      document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html));
  document->Release();
  Check(isHtml, "the document is not a page");
  IHTMLWindow2* window = nullptr;
  const HRESULT hasWindow = html->get_parentWindow(&window);
  html->Release();
  Check(hasWindow, "the page has no script window");
  if (window == nullptr) throw Failure("the page has no script window");
  Bstr text(code);
  Bstr name(language);
  VARIANT result;
  ::VariantInit(&result);
  const HRESULT ran = window->execScript(text.get(), name.get(), &result);
  ::VariantClear(&result);
  window->Release();
  Check(ran, "the page refused the script");
}

std::u16string WebBrowserHost::LocationURL() {
  Bstr url;
  Check(Browser().get_LocationURL(url.out()), "no address");
  return url.text();
}

std::u16string WebBrowserHost::DocumentURL() {
  return LocationURL();
}

float WebBrowserHost::Width() {
  return static_cast<float>(ToTwips(m_place.right - m_place.left));
}

float WebBrowserHost::Height() {
  return static_cast<float>(ToTwips(m_place.bottom - m_place.top));
}

void WebBrowserHost::Move(std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height) {
  if (width < 0 || height < 0) throw Failure("a negative size");
  m_place = RECT{ToPixels(left), ToPixels(top), ToPixels(left) + ToPixels(width),
                 ToPixels(top) + ToPixels(height)};
  if (m_object == nullptr) return;
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(
          m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
    inPlace->SetObjectRects(&m_place, &m_place);
    inPlace->Release();
  }
}

}  // namespace corvane::win32
