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
#include "common/masters/TfBusquedaIrregularidades.h"

class TfGENEBIRR : public TfBusquedaIrregularidades {
    Q_OBJECT
public:
    explicit TfGENEBIRR(QWidget* Parent = nullptr);

    QCheckBox* cbBuscarRegistrosDocumentacionElectronicaHuerfanos = nullptr;
    QCheckBox* cbBuscarRegistrosObjetosBinariosHuerfanos = nullptr;
    QCheckBox* cbBuscarSeriesSolapadas = nullptr;

    // What the check of one kind of stored rows (VARUZUZO or BLOBTAB) says.
    struct TTextosHuerfanos {
        QString Tabla;
        QString Titulo, Buscando, NoHayRegistros, Huerfanos, NoHayHuerfanos, Corrigiendo, Corregidos;
    };
    static const TTextosHuerfanos& TextosDocumentacion();
    static const TTextosHuerfanos& TextosObjetosBinarios();

protected:
    void EjecutarProcesos() override;

private:
    void BuscarHuerfanos(const TTextosHuerfanos& Textos, const QString& SentenciaTablas, const QVariantList& Valores);
    void BuscarSeriesSolapadas();
};
