// A change to the stage list can take away, or disable, the very button that made it (a stage
// moved up to the top has no "move up" any more; a removed stage has no buttons at all). Focus
// would fall back to the page's start, so it goes to the nearest thing that still makes sense.

import { tick } from 'svelte';

// Once the page shows the change: when the focused element is gone or disabled, or is still the
// control `from` that made the change (which now stands for whatever took the item's place), the
// first of the elements named by `ids` (in order of preference) that is there and can take focus
// gets it.
export async function keepFocus(ids: string[], from?: string): Promise<void> {
  await tick();
  const active = document.activeElement;
  if (holdsFocus(active) && (from === undefined || active?.id !== from)) return;
  for (const id of ids) {
    const element = document.getElementById(id);
    if (element && canTakeFocus(element)) {
      element.focus();
      return;
    }
  }
}

function holdsFocus(element: Element | null): boolean {
  return element !== null && element !== document.body && element.isConnected && canTakeFocus(element);
}

function canTakeFocus(element: Element): element is HTMLElement {
  return element instanceof HTMLElement && !(element as HTMLButtonElement).disabled && element.checkVisibility();
}

// Where focus goes after a stage moved from `at` by `step`: the same button on its new place, so
// a second press moves it on, else that place's heading.
export function afterMove(at: number, step: -1 | 1): string[] {
  const to = at + step;
  return [moveButtonId(to, step), itemHeadingId(to)];
}

// After the stage at `at` is removed: the stage that took its place, the one before, the list's
// heading.
export function afterRemove(at: number): string[] {
  return [itemHeadingId(at), itemHeadingId(at - 1), 'format-stages'];
}

// After a stage is inserted at `at`: the new stage's heading.
export function afterInsert(at: number): string[] {
  return [itemHeadingId(at)];
}

export const itemHeadingId = (at: number) => `format-item-${at}`;
export const removeButtonId = (at: number) => `format-remove-${at}`;
export const moveButtonId = (at: number, step: -1 | 1) => `format-move-${step < 0 ? 'up' : 'down'}-${at}`;
