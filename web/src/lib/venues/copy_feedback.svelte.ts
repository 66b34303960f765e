// "Copied" on the button of the address last copied, for two seconds. A later copy takes the word
// over at once, and the earlier copy's timer then leaves it alone.

export type WriteText = (text: string) => Promise<void>;

export class CopyFeedback {
  #copied = $state<string | null>(null);
  #serial = 0;
  readonly #write: WriteText;
  readonly #shownFor: number;

  constructor(write: WriteText, shownFor = 2000) {
    this.#write = write;
    this.#shownFor = shownFor;
  }

  /** The row whose button reads "Copied", or null. */
  get copied(): string | null {
    return this.#copied;
  }

  // A clipboard that refuses is ignored: the button simply does not change.
  async copy(row: string, text: string): Promise<void> {
    const serial = ++this.#serial;
    try {
      await this.#write(text);
    } catch {
      return;
    }
    if (serial !== this.#serial) return;
    this.#copied = row;
    setTimeout(() => {
      if (serial === this.#serial) this.#copied = null;
    }, this.#shownFor);
  }
}
