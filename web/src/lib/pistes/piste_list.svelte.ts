// The pistes editor's working list. Every change that reads typed text goes to the host, which
// reads it by the same rule the services store it with; such changes run one after another, so
// two quick Adds never lose one another. Local changes (remove, clear, reset) show at once.

// Why typed text was not added: a message key and its parameters.
export interface PistesProblem {
  key: string;
  params: Record<string, unknown> | null;
}

// `before`: the list the text is to be added to; the host then judges the text, not the list.
export interface ReadPistes {
  (text: string, before?: string): Promise<{ pistes: string[]; text: string; problem?: PistesProblem }>;
}

// A read list joined again reads back as the same list, so the joined text is a sound value for
// the form until the host's own writing of it arrives.
function joined(...parts: string[]): string {
  return parts.filter((part) => part.trim() !== '').join(', ');
}

/** The same names in the same order. */
export function samePistes(left: readonly string[], right: readonly string[]): boolean {
  return left.length === right.length && left.every((name, index) => name === right[index]);
}

export class PisteList {
  #pistes = $state<string[]>([]);
  #text = $state('');
  #problem = $state<PistesProblem | null>(null);
  #queue: Promise<void> = Promise.resolve();
  // Bumped by every local change, so a host answer about an older list is not applied over it.
  #generation = 0;
  readonly #read: ReadPistes;

  constructor(read: ReadPistes) {
    this.#read = read;
  }

  get pistes(): readonly string[] {
    return this.#pistes;
  }

  /** Why the last text typed to be added was refused; cleared by the next change. */
  get problem(): PistesProblem | null {
    return this.#problem;
  }

  /** The list as a pistes box writes it ("1-8, Final"). */
  get text(): string {
    return this.#text;
  }

  /** The form's value: the list, then whatever is typed but not added yet. */
  submitted(typed: string): string {
    return joined(this.#text, typed);
  }

  reset(pistes: readonly string[]): Promise<void> {
    this.#set([...pistes]);
    return this.#reformat();
  }

  remove(name: string): Promise<void> {
    this.#set(this.#pistes.filter((piste) => piste !== name));
    return this.#reformat();
  }

  clear(): void {
    this.#set([]);
  }

  /** Appends the names `typed` stands for; false when it stands for none or is refused. */
  append(typed: string): Promise<boolean> {
    return this.#enqueue(async () => {
      const added = await this.#read(typed, this.#text);
      if (this.#refused(added.problem) || added.pistes.length === 0) return false;
      this.#apply(await this.#read(joined(this.#text, added.text)));
      return true;
    }, false);
  }

  /** Appends a range ("9-16") to the list's text and reads the whole of it again; false when refused. */
  appendRange(range: string): Promise<boolean> {
    return this.#enqueue(async () => {
      const checked = await this.#read(range, this.#text);
      if (this.#refused(checked.problem)) return false;
      this.#apply(await this.#read(joined(this.#text, range)));
      return true;
    }, false);
  }

  /** Says why something typed cannot be added, without a read. */
  refuse(problem: PistesProblem): void {
    this.#problem = problem;
  }

  #refused(problem: PistesProblem | undefined): boolean {
    this.#problem = problem ?? null;
    return problem !== undefined;
  }

  #set(pistes: string[]): void {
    this.#problem = null;
    this.#generation += 1;
    this.#pistes = pistes;
    this.#text = joined(...pistes);
  }

  #apply(answer: { pistes: string[]; text: string }): void {
    this.#generation += 1;
    this.#pistes = answer.pistes;
    this.#text = answer.text;
  }

  #reformat(): Promise<void> {
    const generation = this.#generation;
    return this.#enqueue(async () => {
      if (generation !== this.#generation) return;
      const answer = await this.#read(this.#text);
      if (generation === this.#generation) this.#text = answer.text;
    }, undefined);
  }

  // A refused read leaves the list as it was.
  #enqueue<T>(step: () => Promise<T>, onFailure: T): Promise<T> {
    const result = this.#queue.then(step).catch(() => onFailure);
    this.#queue = result.then(() => undefined);
    return result;
  }
}
