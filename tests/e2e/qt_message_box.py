#!/usr/bin/python3
# Shows a Qt message box (Yes, No; No the default) for each text given, one
# after the other in the same program, and tells on standard output where
# the focus goes ("focus Yes") and how each box ended ("answer Yes").
import sys

from PyQt5.QtWidgets import QApplication, QMessageBox

app = QApplication(sys.argv[:1])
app.focusChanged.connect(
    lambda old, new: new is not None and hasattr(new, "text") and print("focus " + new.text().replace("&", ""), flush=True))
for text in sys.argv[1:]:
    box = QMessageBox(QMessageBox.Question, "Qt box", text, QMessageBox.Yes | QMessageBox.No)
    box.setDefaultButton(QMessageBox.No)
    answer = box.exec()
    print("answer " + ("Yes" if answer == QMessageBox.Yes else "No"), flush=True)
