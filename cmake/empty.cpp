// Stands in for a layer whose first source file has not been written yet.
