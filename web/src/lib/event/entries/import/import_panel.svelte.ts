// What the import panel remembers between renders: the list as chosen or pasted, the roles and
// headings box as edited, and what the last import left to say or to ask. Reading, comparing and
// writing are the host's: the list goes to it as typed or as the file's bytes.

import type { DoubtfulEntry, ImportList } from '../../event_contract';

export type ImportMode = 'file' | 'paste';

// The bytes in base64, as the host takes a file.
export function base64Of(bytes: Uint8Array): string {
  let binary = '';
  const step = 0x8000;
  for (let at = 0; at < bytes.length; at += step) binary += String.fromCharCode(...bytes.subarray(at, at + step));
  return btoa(binary);
}

export class ImportPanelState {
  mode = $state<ImportMode>('file');
  fileName = $state('');
  file = $state(''); // base64
  pasted = $state('');
  roles = $state<string[] | null>(null);
  headed = $state<boolean | null>(null);
  hidden = $state(false);
  dragging = $state(false);
  emptyFile = $state(false);
  doubtful = $state<DoubtfulEntry[]>([]);
  message = $state('');
  unfolded = $state(false);

  // The list as the host takes it, or null when there is none.
  get list(): ImportList | null {
    const choices = {
      ...(this.roles ? { roles: this.roles } : {}),
      ...(this.headed !== null ? { headed: this.headed } : {}),
      hidden: this.hidden,
    };
    if (this.mode === 'file') return this.file === '' ? null : { file: this.file, ...choices };
    return this.pasted.trim() === '' ? null : { text: this.pasted, ...choices };
  }

  setMode(mode: ImportMode): void {
    this.mode = mode;
    this.emptyFile = false;
  }

  // New text: the roles and headings go back to what the host reads.
  #fresh(): void {
    this.roles = null;
    this.headed = null;
    this.message = '';
  }

  takeFile(name: string, bytes: Uint8Array): void {
    this.mode = 'file';
    this.fileName = name;
    this.file = base64Of(bytes);
    this.emptyFile = false;
    this.unfolded = true;
    this.#fresh();
  }

  paste(text: string): void {
    this.pasted = text;
    if (text.trim() !== '') this.#fresh();
  }

  clear(): void {
    if (this.mode === 'file') {
      this.file = '';
      this.fileName = '';
    } else this.pasted = '';
    this.emptyFile = false;
    this.roles = null;
    this.headed = null;
  }

  setRole(column: number, role: string, current: readonly string[]): void {
    const roles = [...current];
    roles[column] = role;
    this.roles = roles;
  }

  // Ticking or unticking the headings box guesses the roles afresh for that choice.
  setHeaded(headed: boolean): void {
    this.headed = headed;
    this.roles = null;
  }

  // After an import: what it said, the entries it asks about, and an empty panel.
  imported(message: string, doubtful: DoubtfulEntry[]): void {
    this.unfolded = true;
    this.message = message;
    this.doubtful = doubtful;
    this.clear();
    this.hidden = false;
  }

  answered(entry: DoubtfulEntry): void {
    this.doubtful = this.doubtful.filter((each) => each !== entry);
  }
}
