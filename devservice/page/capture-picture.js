// The circled picture of an answer, which the card shows and every question about it sends along. While the panel
// is hidden it is packed: only its bytes are kept (a Blob, three quarters of its Base64 text), with no text and no
// decoded bitmap, and the image element lets go of it; it comes back as the same data URL when asked for.
(() => {
  "use strict";

  const kBase64DataUrl = /^data:(image\/[\w.+-]+);base64,([A-Za-z0-9+/]+={0,2})$/;

  class CapturePicture {
    constructor(dataUrl) {
      this.text = dataUrl;
      this.bytes = null;
      // Whether a read of the bytes under way may keep its text; packing again says no.
      this.keepRead = false;
    }

    get empty() {
      return !this.text && !this.bytes;
    }

    // Keeps only the bytes. A text that is no Base64 picture (none at all, say) stays as it is.
    pack() {
      this.keepRead = false;
      const parts = this.text ? kBase64DataUrl.exec(this.text) : null;
      if (!parts) return;
      let binary;
      try {
        binary = atob(parts[2]);
      } catch (failure) {
        return;
      }
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      this.bytes = new Blob([bytes], { type: parts[1] });
      this.text = null;
    }

    // The picture as a data URL; read back from the bytes when packed, and kept as text unless packed meanwhile.
    async dataUrl() {
      if (this.text !== null || !this.bytes) return this.text || "";
      const bytes = this.bytes;
      this.keepRead = true;
      const text = await new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsDataURL(bytes);
      });
      if (this.keepRead && this.bytes === bytes) {
        this.text = text;
        this.bytes = null;
      }
      return text;
    }
  }

  window.OrbelCapturePicture = CapturePicture;
})();
