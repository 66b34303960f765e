// One service answer a page shows: read when the page opens and again whenever something was
// submitted anywhere (`varnel-changed`). A failed read keeps what was shown; only a page that has
// read nothing yet reports that it could not.

import { onServiceChanged, serviceRead } from '$lib/service';

export class ServiceView<T> {
  #answer = $state<T | null>(null);
  #unreachable = $state(false);
  #reads = 0;

  constructor(
    private readonly path: string,
    // Called with every answer read, for what a page does beside showing it.
    private readonly onAnswer: (answer: T) => void = () => {},
  ) {}

  get answer(): T | null {
    return this.#answer;
  }

  get unreachable(): boolean {
    return this.#unreachable;
  }

  // Answers that arrive out of order must not replace a later one.
  async read(): Promise<void> {
    const reading = ++this.#reads;
    try {
      const answer = await serviceRead<T>(this.path);
      if (reading !== this.#reads) return;
      this.#answer = answer;
      this.#unreachable = false;
      this.onAnswer(answer);
    } catch {
      if (reading === this.#reads && this.#answer === null) this.#unreachable = true;
    }
  }

  // Reads now and on every change; the function returned stops listening.
  start(): () => void {
    const stop = onServiceChanged(() => void this.read());
    void this.read();
    return stop;
  }
}
