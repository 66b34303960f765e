// Puts the caret in the first field of a step as it appears, so the organiser can type at once
// without reaching for the mouse.
export function focusOnMount(element: HTMLElement): void {
  queueMicrotask(() => element.focus());
}
