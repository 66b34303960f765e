// Typing scores down a stage: Enter takes the next number box of the same stage section instead of
// submitting anything. On the last one it stays, and what was typed is taken as leaving the box
// would take it, so the stage's last score is not left unsent.

const stageSection = /^(pools|elimination)/;

function sectionOf(input: HTMLInputElement): HTMLElement | null {
  const section = input.closest<HTMLElement>('section[aria-labelledby]');
  const label = section?.getAttribute('aria-labelledby') ?? '';
  return section && stageSection.test(label) ? section : null;
}

// True when the key was taken: the caller's Enter then does nothing else.
export function moveOnEnter(event: KeyboardEvent): boolean {
  const input = event.target;
  if (event.key !== 'Enter' || !(input instanceof HTMLInputElement) || input.type !== 'number') return false;
  const section = sectionOf(input);
  if (!section) return false;
  event.preventDefault();
  const boxes = [...section.querySelectorAll<HTMLInputElement>('input[type="number"]')].filter((box) => !box.disabled);
  const next = boxes[boxes.indexOf(input) + 1];
  if (next) {
    next.focus();
  } else {
    // Leaving and coming back fires the box's change exactly when its value changed.
    input.blur();
    input.focus();
  }
  return true;
}
