// GNOME 45's base of an extension, as far as ours uses it.
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
