"""What tools/language_model.py learns of languages, by subject."""
