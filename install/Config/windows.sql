-- Interface texts of the settings window that the seed does not hold. Keep the printf
-- directives of a text in each of its translations.
INSERT INTO translate (original, english, german) VALUES
  (NULL, 'The number of iterations must be between %d and %d.',
   'Die Anzahl der Durchläufe muss zwischen %d und %d liegen.');
