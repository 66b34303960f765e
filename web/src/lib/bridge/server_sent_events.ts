// Reads a server-sent event stream piece by piece. The stream arrives through fetch() because
// EventSource cannot carry the bridge's secret header, so the parsing is ours.

export interface ServerSentEvent {
  event: string;
  data: string;
}

export class ServerSentEventParser {
  #buffer = '';
  #event = '';
  #data: string[] = [];
  #afterCarriageReturn = false;

  // Takes the next decoded piece of the stream and returns the events it completed, in order.
  // A piece may end anywhere, even between the CR and LF of one line ending.
  push(piece: string): ServerSentEvent[] {
    // A CR that ended the previous piece already ended its line; an LF right after it is the
    // second half of the same CRLF. Waiting for it instead would hold back the last event of a
    // stream that ends its lines with CR alone.
    if (this.#afterCarriageReturn && piece.startsWith('\n')) piece = piece.slice(1);
    this.#afterCarriageReturn = false;
    this.#buffer += piece;
    const completed: ServerSentEvent[] = [];
    for (;;) {
      const end = this.#buffer.search(/[\r\n]/);
      if (end < 0) break;
      const line = this.#buffer.slice(0, end);
      let width = 1;
      if (this.#buffer[end] === '\r') {
        if (end + 1 === this.#buffer.length) this.#afterCarriageReturn = true;
        else if (this.#buffer[end + 1] === '\n') width = 2;
      }
      this.#buffer = this.#buffer.slice(end + width);
      const finished = this.#takeLine(line);
      if (finished) completed.push(finished);
    }
    return completed;
  }

  #takeLine(line: string): ServerSentEvent | undefined {
    if (line === '') return this.#dispatch();
    if (line.startsWith(':')) return undefined;
    const colon = line.indexOf(':');
    const field = colon < 0 ? line : line.slice(0, colon);
    let value = colon < 0 ? '' : line.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') this.#event = value;
    else if (field === 'data') this.#data.push(value);
    return undefined;
  }

  #dispatch(): ServerSentEvent | undefined {
    const event = this.#event || 'message';
    const data = this.#data;
    this.#event = '';
    this.#data = [];
    // A block without data lines (a keep-alive, a lone `event:`) carries nothing to deliver.
    if (data.length === 0) return undefined;
    return { event, data: data.join('\n') };
  }
}
