#pragma once
// "Búsqueda de Irregularidades Globales": looks for data of the company that
// the rest of the program no longer reaches (attached documents and stored
// objects whose record is gone, numbering series whose ranges overlap),
// reports it as an HTML page in the detail viewer and, when asked, removes
// the orphans.
//
// Whether a record still exists is decided by the program's one key-text
// builder (the text attachments are stored under), never by SQL that casts
// the record's fields to text; every stored value is bound. A table name
// read from the attachments is examined only when it names a table of the
// company; a search that fails is told on its own line and nothing of that
// table is counted or deleted.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfGENEBIRR : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEBIRR(QWidget* Parent = nullptr);

    QLineEdit* DesdeFecha = nullptr;
    QCheckBox* cbBuscarRegistrosDocumentacionElectronicaHuerfanos = nullptr;
    QCheckBox* cbBuscarRegistrosObjetosBinariosHuerfanos = nullptr;
    QCheckBox* cbBuscarSeriesSolapadas = nullptr;
    QCheckBox* EmitirInforme = nullptr;
    QCheckBox* CorregirIrregularidades = nullptr;
    QPushButton* pbActivar_Opciones = nullptr;
    QPushButton* pbDesactivar_Opciones = nullptr;
    QPushButton* pbProcesar = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The report being built (HTML lines).
    QStringList InformeGlobal;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbActivar_OpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDesactivar_OpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbProcesarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

    // The text inside a red ("Color=Rojo") or blue ("Color=Azul") font
    // element; unchanged otherwise.
    static QString ColorearTexto(const QString& Opciones, const QString& Texto);

    // What the check of one kind of stored rows (VARUZUZO or BLOBTAB) says.
    struct TTextosHuerfanos {
        QString Tabla;
        QString Titulo, Buscando, NoHayRegistros, Huerfanos, NoHayHuerfanos, Corrigiendo, Corregidos;
    };
    static const TTextosHuerfanos& TextosDocumentacion();
    static const TTextosHuerfanos& TextosObjetosBinarios();

protected:
    void FormClose() override;

private:
    void MostrarEstado(const QString& Texto);
    void AgregarSeccion(const QString& Titulo, const QString& Texto);
    void BuscarHuerfanos(const TTextosHuerfanos& Textos, const QString& SentenciaTablas, const QVariantList& Valores);
    void BuscarSeriesSolapadas();
    void MarcarOpciones(bool Marcar);
};
