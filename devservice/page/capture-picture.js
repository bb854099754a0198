// The circled picture of an answer, which the card shows and every question about it sends along. While the panel
// is hidden it is packed: only its bytes are kept (three quarters of its Base64 text), with no text and no decoded
// bitmap; asked for again, it is the same data URL.
(() => {
  "use strict";

  const kBase64DataUrl = /^data:(image\/[\w.+-]+);base64,([A-Za-z0-9+/]+={0,2})$/;

  class CapturePicture {
    constructor(dataUrl) {
      this.text = dataUrl;
      this.type = "";
      this.bytes = null;
    }

    get empty() {
      return !this.text && !this.bytes;
    }

    // Keeps only the bytes. A text that is no Base64 picture (none at all, say) stays as it is.
    pack() {
      const parts = this.text ? kBase64DataUrl.exec(this.text) : null;
      if (!parts) return;
      try {
        this.bytes = Uint8Array.fromBase64(parts[2]);
      } catch (failure) {
        return;
      }
      this.type = parts[1];
      this.text = null;
    }

    // The picture as a data URL, which it keeps until packed again.
    dataUrl() {
      if (this.text === null) {
        this.text = `data:${this.type};base64,${this.bytes.toBase64()}`;
        this.bytes = null;
      }
      return this.text;
    }
  }

  window.OrbelCapturePicture = CapturePicture;
})();
