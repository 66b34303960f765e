// Address words for public links: plain lower-case ASCII letters and digits joined by hyphens.

const marks = /\p{M}/gu;
const apostrophes = /['’]/g;
const separators = /[^a-z0-9]+/g;

/** `slugify('Salle Omnisports, Île-de-France')` is `salle-omnisports-ile-de-france`. */
export function slugify(text: string): string {
  return text
    .normalize('NFD')
    .replace(marks, '')
    .replace(apostrophes, '')
    .toLowerCase()
    .replace(separators, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 60);
}
